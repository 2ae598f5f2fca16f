#include "render/drawing_picture.h"

#include <QBuffer>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "render/svg_writer.h"

namespace tenzu {

namespace {

// SVG sizes are written in units of a hundredth of a millimetre: 2540 per inch.
constexpr int kHundredthsPerInch = 2540;
constexpr double kHundredthsPerMm = 100;
// The largest side written in millimetres: ten kilometres, in hundredths
// (well inside an int).
constexpr double kLargestHundredths = 1e9;
// Pictures whose size on paper cannot be written are sized at screen pixels.
constexpr int kScreenPixelsPerInch = 96;

QString SizeText(QSize size) { return QString("%1 x %2").arg(size.width()).arg(size.height()); }

}  // namespace

double PictureMargin(int longerSide) { return longerSide >= 256 ? 8.0 : std::max(1, longerSide) / 32.0; }

QSize PictureSize(const PaperBox& box, int longerSide) {
  const int side = std::max(1, longerSide);
  double width = box.empty ? 0 : box.maxX - box.minX;
  double height = box.empty ? 0 : box.maxY - box.minY;
  const bool hasWidth = width > 0, hasHeight = height > 0;
  if (!hasWidth && !hasHeight) return QSize(side, side);
  if (!hasWidth) width = 1;
  if (!hasHeight) height = 1;
  double ratio = std::min(width, height) / std::max(width, height);
  if (!std::isfinite(ratio)) ratio = 1;  // both sides beyond the largest double
  const double margin = PictureMargin(side);
  const double inner = std::max(1.0, side - 2 * margin);
  // Rounded up (less a trace for rounding errors) so that the shorter side
  // never sets a smaller scale than the longer one.
  const double shorter = std::ceil(inner * ratio + 2 * margin - 1e-6);
  const int shortSide = static_cast<int>(std::clamp(shorter, 1.0, static_cast<double>(side)));
  return width >= height ? QSize(side, shortSide) : QSize(shortSide, side);
}

bool DrawingPng(const Drawing& drawing, int longerSide, QByteArray& png, std::string& reason,
                const PaintOptions& options) {
  const QSize size = PictureSize(drawing.bounds, longerSide);
  const QImage painted = RenderDrawing(drawing, size, options, PictureMargin(longerSide));
  if (painted.isNull()) {
    reason = "not enough memory for a picture of " + SizeText(size).toStdString() + " pixels";
    return false;
  }
  // Opaque on its paper: the file has no alpha channel.
  const QImage image = painted.convertToFormat(QImage::Format_RGB32);
  png.clear();
  QBuffer buffer(&png);
  if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
    reason = "the PNG picture of " + SizeText(size).toStdString() + " pixels could not be encoded";
    return false;
  }
  return true;
}

bool DrawingSvg(const Drawing& drawing, int longerSide, QByteArray& svg, std::string& reason,
                const PaintOptions& options) {
  const QSize size = PictureSize(drawing.bounds, longerSide);
  const QRectF picture(QPointF(0, 0), QSizeF(size));
  const QTransform paperToPicture = FitPaper(drawing.bounds, picture, PictureMargin(longerSide));
  const double pixelsPerMm = std::sqrt(std::abs(paperToPicture.determinant()));
  const double widthHundredths = size.width() / pixelsPerMm * kHundredthsPerMm;
  const double heightHundredths = size.height() / pixelsPerMm * kHundredthsPerMm;

  // The picture's size on paper in hundredths of a millimetre: at the
  // drawing's scale, or where that cannot be written at screen pixels.
  const auto writable = [](double hundredths) { return hundredths >= 1 && hundredths <= kLargestHundredths; };
  const auto whole = [](double hundredths) { return static_cast<int>(std::lround(hundredths)); };
  const double perPixel = static_cast<double>(kHundredthsPerInch) / kScreenPixelsPerInch;
  const QSize onPaper = writable(widthHundredths) && writable(heightHundredths)
                            ? QSize(whole(widthHundredths), whole(heightHundredths))
                            : QSize(whole(size.width() * perPixel), whole(size.height() * perPixel));

  svg.clear();
  SvgWriter writer(size, onPaper);
  QPainter painter;
  if (!painter.begin(&writer)) {
    reason = "the SVG document could not be started";
    return false;
  }
  // PaintDrawing passes over what lies outside the clip, which is the view
  // box (the writer's own pixels).
  painter.setClipRect(picture);
  painter.fillRect(picture, options.paper);
  PaintOptions vector = options;
  vector.textOutlines = true;
  PaintDrawing(painter, drawing, paperToPicture, vector);
  painter.end();
  svg = writer.Document();
  if (svg.isEmpty()) {
    reason = "the SVG document could not be written";
    return false;
  }
  return true;
}

}  // namespace tenzu
