#include "render/svg_writer.h"

#include <QBuffer>
#include <QImage>
#include <QLineF>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>
#include <QRegion>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <optional>
#include <vector>

#include "render/svg_path_data.h"

namespace tenzu {

namespace {

// Fonts sized in points take the sizes they take in a QImage painted for
// the same picture: the pixels are a screen's.
constexpr int kPixelsPerInch = 96;
// The miter limit SVG takes when none is written.
constexpr double kSvgMiterLimit = 4;
// Path data is broken into lines of about this many characters, at a move.
constexpr qsizetype kLineLength = 120;
// The longest path data of strokes shared by one path: beyond it the next
// path takes the rest. XML readers refuse attributes beyond some megabytes
// (libxml2 ten), and a drawing of one pen can have many more.
constexpr qsizetype kLongestSharedData = 1 << 16;

// "210", "297.5", "12.34": hundredths of a millimetre as millimetres.
void AppendHundredths(QByteArray& out, int hundredths) {
  out += QByteArray::number(hundredths / 100);
  const int rest = hundredths % 100;
  if (rest == 0) return;
  out += '.';
  out += char('0' + rest / 10);
  if (rest % 10 != 0) out += char('0' + rest % 10);
}

void AppendColor(QByteArray& out, const QColor& color) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const QRgb rgb = color.rgb();
  out += '#';
  for (const int channel : {qRed(rgb), qGreen(rgb), qBlue(rgb)}) {
    out += kDigits[channel >> 4];
    out += kDigits[channel & 15];
  }
}

void AppendAttribute(QByteArray& out, const char* name, double value) {
  out += ' ';
  out += name;
  out += "=\"";
  AppendSvgNumber(out, value);
  out += '"';
}

// How much a transform enlarges lengths: the square root of how much it
// enlarges areas (its own scale for one that keeps shapes).
double MeanScale(const QTransform& t) { return std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21())); }

bool Finite(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

// The rectangle a path is, when it is one along the axes (as a clip set by
// a rectangle is).
std::optional<QRectF> AsRect(const QPainterPath& path) {
  const int n = path.elementCount();
  if (n != 4 && n != 5) return std::nullopt;
  std::array<QPointF, 5> p;
  for (int i = 0; i < n; ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    if (e.type != (i == 0 ? QPainterPath::MoveToElement : QPainterPath::LineToElement)) return std::nullopt;
    p[i] = e;
  }
  if (n == 5 && p[4] != p[0]) return std::nullopt;
  const bool acrossFirst = p[0].y() == p[1].y() && p[1].x() == p[2].x() && p[2].y() == p[3].y() && p[3].x() == p[0].x();
  const bool downFirst = p[0].x() == p[1].x() && p[1].y() == p[2].y() && p[2].x() == p[3].x() && p[3].y() == p[0].y();
  if (!acrossFirst && !downFirst) return std::nullopt;
  return QRectF(p[0], p[2]).normalized();
}

// The corners of a cubic curve from corners.back() through c1 and c2 to
// `to`, made lines: about the square root of its length in pixels (each
// line within about a pixel of the curve), 256 at most.
void AddCurveCorners(std::vector<QPointF>& corners, QPointF c1, QPointF c2, QPointF to) {
  const QPointF from = corners.back();
  const double length = QLineF(from, c1).length() + QLineF(c1, c2).length() + QLineF(c2, to).length();
  const double wanted = std::ceil(std::sqrt(length));
  const int n = wanted > 1 ? (wanted < 256 ? static_cast<int>(wanted) : 256) : 1;  // not a number: 1
  for (int k = 1; k <= n; ++k) {
    const double t = static_cast<double>(k) / n, u = 1 - t;
    corners.push_back(from * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + to * (t * t * t));
  }
}

// What one primitive adds to the document: its outlines within the guard
// as they are (`whole`); those reaching beyond it as their fill and their
// stroke show within it.
struct Outlines {
  SvgPathData whole, fill, stroke;

  void Add(std::span<const QPointF> points, bool closed, const QRectF& guard) {
    if (WithinGuard(points, guard)) {
      AddLines(whole, points, closed);
      return;
    }
    AddFillCutToGuard(fill, points, guard);
    AddStrokeCutToGuard(stroke, points, closed, guard);
  }
  bool Cut() const { return !fill.Empty() || !stroke.Empty(); }
};

// The pen and brush of one primitive as attributes.
struct Paint {
  // Both written always, "none" included: SVG's default stroke is none, but
  // a viewer may stroke what does not say so (ImageMagick's own renderer
  // outlines such fills in black).
  QByteArray fill = "fill=\"none\"";
  QByteArray stroke = "stroke=\"none\"";
  bool fills = false, strokes = false;
  bool opaqueStroke = false;
  bool dashed = false;
  double reach = 0;  // how far the stroke reaches out from the outline, in pixels
};

// How a path shares its element with the strokes written before and after
// it in the same pen: not at all, as subpaths of one path, or as paths of
// one group that carries the pen.
enum class Sharing { Alone, OnePath, OneGroup };

}  // namespace

class SvgPaintEngine : public QPaintEngine {
 public:
  explicit SvgPaintEngine(SvgWriter& writer) : QPaintEngine(AllFeatures), writer_(writer) {}

  bool begin(QPaintDevice*) override;
  bool end() override;
  void updateState(const QPaintEngineState& state) override;
  Type type() const override { return User; }

  using QPaintEngine::drawEllipse;
  using QPaintEngine::drawLines;
  using QPaintEngine::drawPolygon;
  using QPaintEngine::drawRects;
  void drawRects(const QRectF* rects, int count) override;
  void drawLines(const QLineF* lines, int count) override;
  void drawEllipse(const QRectF& rect) override;
  void drawPath(const QPainterPath& path) override;
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override;
  void drawPixmap(const QRectF& rect, const QPixmap& pixmap, const QRectF& source) override;
  void drawImage(const QRectF& rect, const QImage& image, const QRectF& source,
                 Qt::ImageConversionFlags flags) override;

 private:
  QRectF View() const { return QRectF(QPointF(0, 0), QSizeF(writer_.pixels_)); }
  // The box outlines are cut to: the picture widened on every side by its
  // longer side and the stroke's reach, so that no cut shows in it.
  QRectF Guard(double reach) const {
    const double margin = std::max(View().width(), View().height()) + reach;
    return View().adjusted(-margin, -margin, margin, margin);
  }
  Paint CurrentPaint(bool fillable, Qt::FillRule rule) const;
  // Adds a path in picture pixels; false when a point is not a number.
  bool AddPath(Outlines& outlines, const QPainterPath& path, const QRectF& guard) const;
  void Write(const Paint& paint, const Outlines& outlines);
  void WritePath(const QByteArray& attributes, const QByteArray& data, Sharing sharing);
  void OpenRun(const QByteArray& attributes, Sharing sharing);
  void CloseRun();

  void ApplyClip(const QPainterPath& path, Qt::ClipOperation operation);
  bool ClipHidesAll() const { return clipEnabled_ && clipSet_ && clipEmpty_; }
  int CurrentClipId();
  void EnterClip();

  SvgWriter& writer_;
  QByteArray& Out() { return writer_.document_; }

  QPen pen_;
  QBrush brush_;
  QTransform transform_;
  double opacity_ = 1;
  bool smoothImages_ = false;

  // The clip in picture pixels, kept within the guard.
  bool clipEnabled_ = false, clipSet_ = false;
  QPainterPath clip_;
  std::optional<QRectF> clipRect_;  // when the clip is a rectangle along the axes
  bool clipCoversView_ = false, clipEmpty_ = false;
  bool clipIdKnown_ = false;
  int clipId_ = 0;
  // The clip last written as a <clipPath>, used again when it comes back
  // (a painter's restore sets its clip anew).
  QPainterPath writtenClip_;
  int writtenClipId_ = 0, clipCount_ = 0;
  int groupClipId_ = 0;  // the clip of the open <g>, 0 for none

  // The open <path> (or <g> of paths) being written, and for strokes of one
  // opaque pen left open for the next.
  bool runOpen_ = false;
  Sharing runSharing_ = Sharing::Alone;
  QByteArray runAttributes_;
  qsizetype runLength_ = 0, lineLength_ = 0;  // of the open path's data
};

bool SvgPaintEngine::begin(QPaintDevice*) {
  const QSize pixels = writer_.pixels_, hundredths = writer_.hundredths_;
  if (pixels.isEmpty() || hundredths.isEmpty()) return false;
  pen_ = QPen();
  brush_ = QBrush();
  transform_ = QTransform();
  opacity_ = 1;
  smoothImages_ = false;
  clipEnabled_ = clipSet_ = clipCoversView_ = clipEmpty_ = clipIdKnown_ = false;
  clip_ = writtenClip_ = QPainterPath();
  clipRect_.reset();
  clipId_ = writtenClipId_ = clipCount_ = groupClipId_ = 0;
  runOpen_ = false;

  QByteArray& o = Out();
  o.clear();
  o += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
       "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\"";
  o += " width=\"";
  AppendHundredths(o, hundredths.width());
  o += "mm\" height=\"";
  AppendHundredths(o, hundredths.height());
  o += "mm\" viewBox=\"0 0 " + QByteArray::number(pixels.width()) + ' ' + QByteArray::number(pixels.height()) + "\">\n";
  return true;
}

bool SvgPaintEngine::end() {
  CloseRun();
  if (groupClipId_ != 0) Out() += "</g>\n";
  groupClipId_ = 0;
  Out() += "</svg>\n";
  return true;
}

void SvgPaintEngine::updateState(const QPaintEngineState& state) {
  const DirtyFlags dirty = state.state();
  if (dirty & DirtyPen) pen_ = state.pen();
  if (dirty & DirtyBrush) brush_ = state.brush();
  if (dirty & DirtyOpacity) opacity_ = state.opacity();
  if (dirty & DirtyHints) smoothImages_ = state.renderHints().testFlag(QPainter::SmoothPixmapTransform);
  // The transform first: a clip comes in the coordinates it sets.
  if (dirty & DirtyTransform) transform_ = state.transform();
  if (dirty & DirtyClipEnabled) clipEnabled_ = state.isClipEnabled();
  if (dirty & DirtyClipRegion) {
    QPainterPath path;
    path.addRegion(state.clipRegion());
    ApplyClip(path, state.clipOperation());
  }
  if (dirty & DirtyClipPath) ApplyClip(state.clipPath(), state.clipOperation());
}

Paint SvgPaintEngine::CurrentPaint(bool fillable, Qt::FillRule rule) const {
  Paint p;
  const QColor fillColor = brush_.color();
  const double fillAlpha = fillColor.alphaF() * opacity_;
  p.fills = fillable && brush_.style() != Qt::NoBrush && fillAlpha > 0;
  if (p.fills) {
    p.fill = "fill=\"";
    AppendColor(p.fill, fillColor);
    p.fill += '"';
    if (fillAlpha < 1) AppendAttribute(p.fill, "fill-opacity", fillAlpha);
    if (rule == Qt::OddEvenFill) p.fill += " fill-rule=\"evenodd\"";
  }

  const QColor strokeColor = pen_.color();
  const double strokeAlpha = strokeColor.alphaF() * opacity_;
  // Width 0 is one pixel; a cosmetic pen keeps its width in pixels.
  const double width = (pen_.widthF() > 0 ? pen_.widthF() : 1) * (pen_.isCosmetic() ? 1 : MeanScale(transform_));
  p.strokes = pen_.style() != Qt::NoPen && strokeAlpha > 0 && width > 0 && std::isfinite(width);
  if (!p.strokes) return p;
  p.opaqueStroke = strokeAlpha >= 1;
  p.stroke = "stroke=\"";
  AppendColor(p.stroke, strokeColor);
  p.stroke += '"';
  if (strokeAlpha < 1) AppendAttribute(p.stroke, "stroke-opacity", strokeAlpha);
  AppendAttribute(p.stroke, "stroke-width", width);
  switch (pen_.capStyle()) {
    case Qt::SquareCap: p.stroke += " stroke-linecap=\"square\""; break;
    case Qt::RoundCap: p.stroke += " stroke-linecap=\"round\""; break;
    default: break;  // flat: SVG's butt, its own default
  }
  double miterLimit = 1;
  switch (pen_.joinStyle()) {
    case Qt::BevelJoin: p.stroke += " stroke-linejoin=\"bevel\""; break;
    case Qt::RoundJoin: p.stroke += " stroke-linejoin=\"round\""; break;
    default:
      // Qt measures its limit from the corner point in pen widths, SVG the
      // whole miter across the stroke in stroke widths: twice Qt's.
      miterLimit = std::isfinite(pen_.miterLimit()) ? std::max(1.0, 2 * pen_.miterLimit()) : kSvgMiterLimit;
      if (miterLimit != kSvgMiterLimit) AppendAttribute(p.stroke, "stroke-miterlimit", miterLimit);
      break;
  }
  // A miter reaches half its limit in widths from the corner; a square cap
  // less than a width from the end.
  p.reach = width * std::max(1.0, miterLimit / 2);
  if (pen_.style() != Qt::SolidLine) {
    // Dashes are measured in pen widths (width 0 counting as one pixel).
    const QList<qreal> dashes = pen_.dashPattern();
    double total = 0;
    for (const qreal d : dashes) total += d >= 0 ? d * width : NAN;
    if (total > 0 && std::isfinite(total)) {
      p.stroke += " stroke-dasharray=\"";
      for (qsizetype i = 0; i < dashes.size(); ++i) {
        if (i > 0) p.stroke += ' ';
        AppendSvgNumber(p.stroke, dashes[i] * width);
      }
      p.stroke += '"';
      p.dashed = true;
      const double offset = pen_.dashOffset() * width;
      if (offset != 0 && std::isfinite(offset)) AppendAttribute(p.stroke, "stroke-dashoffset", offset);
    }
  }
  return p;
}

bool SvgPaintEngine::AddPath(Outlines& outlines, const QPainterPath& path, const QRectF& guard) const {
  const int n = path.elementCount();
  for (int i = 0; i < n; ++i)
    if (!Finite(path.elementAt(i))) return false;
  std::vector<QPointF> points, corners;
  for (int start = 0; start < n;) {
    int end = start + 1;
    while (end < n && path.elementAt(end).type != QPainterPath::MoveToElement) ++end;
    points.clear();
    for (int i = start; i < end; ++i) points.push_back(path.elementAt(i));
    // A subpath back at its start is closed: strokes join there.
    const bool closed = points.size() > 2 && points.back() == points.front();
    if (points.size() < 2) {
      // A lone move draws nothing.
    } else if (WithinGuard(points, guard)) {
      SvgPathData& d = outlines.whole;
      d.MoveTo(points[0]);
      for (int i = start + 1; i < end; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.type == QPainterPath::CurveToElement && i + 2 < end) {
          d.CubicTo(e, path.elementAt(i + 1), path.elementAt(i + 2));
          i += 2;
        } else if (!(closed && i == end - 1 && e.type == QPainterPath::LineToElement)) {
          d.LineTo(e);  // the line back to the start is the close's
        }
      }
      if (closed) d.Close();
    } else {
      // Beyond the guard: the subpath's corners (curves made lines) cut to
      // it. (Not through a QPainterPath, which refuses points beyond 1e128.)
      corners.assign(1, points[0]);
      for (int i = start + 1; i < end; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.type == QPainterPath::CurveToElement && i + 2 < end) {
          AddCurveCorners(corners, e, path.elementAt(i + 1), path.elementAt(i + 2));
          i += 2;
        } else {
          corners.push_back(e);
        }
      }
      outlines.Add(corners, closed, guard);
    }
    start = end;
  }
  return true;
}

void SvgPaintEngine::OpenRun(const QByteArray& attributes, Sharing sharing) {
  CloseRun();
  Out() += sharing == Sharing::OneGroup ? "<g " + attributes + ">\n" : "<path " + attributes + " d=\"";
  runOpen_ = true;
  runSharing_ = sharing;
  runAttributes_ = attributes;
  runLength_ = lineLength_ = 0;
}

void SvgPaintEngine::CloseRun() {
  if (!runOpen_) return;
  Out() += runSharing_ == Sharing::OneGroup ? "</g>\n" : "\"/>\n";
  runOpen_ = false;
}

void SvgPaintEngine::WritePath(const QByteArray& attributes, const QByteArray& data, Sharing sharing) {
  if (data.isEmpty()) return;
  EnterClip();
  // Opaque strokes look the same drawn together or one by one (but for the
  // smoothed edge pixels of a line drawn twice, which one path does not
  // darken twice): those of one pen go on in the open path or group.
  if (sharing == Sharing::Alone || !runOpen_ || sharing != runSharing_ || attributes != runAttributes_)
    OpenRun(attributes, sharing);
  QByteArray& o = Out();
  // Subpath by subpath, each beginning with its move.
  for (qsizetype from = 0; from < data.size();) {
    qsizetype to = data.indexOf('M', from + 1);
    if (to < 0) to = data.size();
    const char* subpath = data.constData() + from;
    const qsizetype length = to - from;
    from = to;
    if (sharing == Sharing::OneGroup) {
      o += "<path d=\"";
      o.append(subpath, length);
      o += "\"/>\n";
      continue;
    }
    if (sharing == Sharing::OnePath && runLength_ > 0 && runLength_ + length > kLongestSharedData)
      OpenRun(attributes, sharing);
    if (lineLength_ > 0 && lineLength_ + length > kLineLength) {
      o += '\n';
      lineLength_ = 0;
    }
    o.append(subpath, length);
    runLength_ += length;
    lineLength_ += length;
  }
  if (sharing == Sharing::Alone) CloseRun();
}

void SvgPaintEngine::Write(const Paint& paint, const Outlines& outlines) {
  // Dashed strokes go one path to a subpath, in a group carrying the pen:
  // a viewer may join the subpaths of one dashed path (ImageMagick's own
  // renderer draws lines between them), and dashes start anew at each
  // subpath either way.
  const Sharing strokes = !paint.opaqueStroke ? Sharing::Alone : paint.dashed ? Sharing::OneGroup : Sharing::OnePath;
  if (!outlines.Cut()) {
    WritePath(paint.fill + ' ' + paint.stroke, outlines.whole.Text(), paint.fills ? Sharing::Alone : strokes);
    return;
  }
  // Cut to the guard, a fill's outline and a stroke's differ: one path each,
  // the fill first as SVG paints it.
  if (paint.fills)
    WritePath(paint.fill + " stroke=\"none\"", outlines.whole.Text() + outlines.fill.Text(), Sharing::Alone);
  if (paint.strokes)
    WritePath("fill=\"none\" " + paint.stroke, outlines.whole.Text() + outlines.stroke.Text(), strokes);
}

void SvgPaintEngine::drawRects(const QRectF* rects, int count) {
  if (ClipHidesAll()) return;
  const Paint paint = CurrentPaint(true, Qt::WindingFill);
  if (!paint.fills && !paint.strokes) return;
  const QRectF guard = Guard(paint.reach);
  for (int i = 0; i < count; ++i) {
    const QRectF& r = rects[i];
    const std::array<QPointF, 4> corners = {transform_.map(r.topLeft()), transform_.map(r.topRight()),
                                            transform_.map(r.bottomRight()), transform_.map(r.bottomLeft())};
    if (!std::all_of(corners.begin(), corners.end(), Finite)) continue;
    Outlines outlines;
    outlines.Add(corners, true, guard);
    Write(paint, outlines);
  }
}

void SvgPaintEngine::drawLines(const QLineF* lines, int count) {
  if (ClipHidesAll()) return;
  const Paint paint = CurrentPaint(false, Qt::WindingFill);
  if (!paint.strokes) return;
  const QRectF guard = Guard(paint.reach);
  Outlines outlines;
  for (int i = 0; i < count; ++i) {
    const std::array<QPointF, 2> ends = {transform_.map(lines[i].p1()), transform_.map(lines[i].p2())};
    if (Finite(ends[0]) && Finite(ends[1])) outlines.Add(ends, false, guard);
  }
  Write(paint, outlines);
}

void SvgPaintEngine::drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) {
  if (ClipHidesAll() || count < 2) return;
  const bool polyline = mode == PolylineMode;
  const Paint paint = CurrentPaint(!polyline, mode == OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill);
  if (!paint.fills && !paint.strokes) return;
  std::vector<QPointF> mapped(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    mapped[i] = transform_.map(points[i]);
    if (!Finite(mapped[i])) return;
  }
  Outlines outlines;
  outlines.Add(mapped, !polyline, Guard(paint.reach));
  Write(paint, outlines);
}

void SvgPaintEngine::drawEllipse(const QRectF& rect) {
  if (ClipHidesAll()) return;
  const QRectF r = rect.normalized();
  if (transform_.type() <= QTransform::TxScale) {
    // Along the axes an ellipse stays one: two half turns of an arc, from
    // where Qt starts its ellipses (the right end) and in its direction,
    // which a mirroring transform turns.
    const Paint paint = CurrentPaint(true, Qt::WindingFill);
    if (!paint.fills && !paint.strokes) return;
    const QRectF box = transform_.mapRect(r);
    const QPointF start = transform_.map(QPointF(r.right(), r.center().y()));
    const QPointF half = transform_.map(QPointF(r.left(), r.center().y()));
    const std::array<QPointF, 4> corners = {box.topLeft(), box.bottomRight(), start, half};
    if (!box.isEmpty() && WithinGuard(corners, Guard(paint.reach))) {
      const bool clockwise = transform_.m11() * transform_.m22() > 0;
      Outlines outlines;
      outlines.whole.MoveTo(start);
      outlines.whole.ArcTo(box.width() / 2, box.height() / 2, true, clockwise, half);
      outlines.whole.ArcTo(box.width() / 2, box.height() / 2, true, clockwise, start);
      outlines.whole.Close();
      Write(paint, outlines);
      return;
    }
  }
  QPainterPath path;
  path.addEllipse(r);
  drawPath(path);
}

void SvgPaintEngine::drawPath(const QPainterPath& path) {
  if (ClipHidesAll()) return;
  const Paint paint = CurrentPaint(true, path.fillRule());
  if (!paint.fills && !paint.strokes) return;
  Outlines outlines;
  if (AddPath(outlines, transform_.map(path), Guard(paint.reach))) Write(paint, outlines);
}

void SvgPaintEngine::drawPixmap(const QRectF& rect, const QPixmap& pixmap, const QRectF& source) {
  drawImage(rect, pixmap.toImage(), source, Qt::AutoColor);
}

void SvgPaintEngine::drawImage(const QRectF& rect, const QImage& image, const QRectF& source,
                               Qt::ImageConversionFlags) {
  // An image is placed by the transform itself (written whole, as a
  // matrix); a perspective has no SVG form and is passed over.
  if (ClipHidesAll() || image.isNull() || !transform_.isAffine() || !(rect.width() > 0 && rect.height() > 0)) return;
  const QTransform& t = transform_;
  const double place[] = {rect.x(), rect.y(), rect.width(), rect.height(), t.m11(),
                          t.m12(),  t.m21(),  t.m22(),      t.dx(),        t.dy()};
  if (!std::all_of(std::begin(place), std::end(place), [](double v) { return std::isfinite(v); })) return;
  const QRect part = source.toAlignedRect();
  QByteArray png;
  QBuffer buffer(&png);
  if (!buffer.open(QIODevice::WriteOnly) || !(part == image.rect() ? image : image.copy(part)).save(&buffer, "PNG"))
    return;
  EnterClip();
  CloseRun();
  QByteArray& o = Out();
  o += "<image";
  const char* names[] = {" x=\"", "\" y=\"", "\" width=\"", "\" height=\""};
  for (int i = 0; i < 4; ++i) {
    o += names[i];
    AppendExactSvgNumber(o, place[i]);
  }
  o += "\" preserveAspectRatio=\"none\"";
  if (!t.isIdentity()) {
    o += " transform=\"matrix(";
    for (int i = 4; i < 10; ++i) {
      if (i > 4) o += ' ';
      AppendExactSvgNumber(o, place[i]);
    }
    o += ")\"";
  }
  if (opacity_ < 1) AppendAttribute(o, "opacity", opacity_);
  // Images enlarged show their pixels unless the painter smooths them.
  if (!smoothImages_) o += " image-rendering=\"optimizeSpeed\"";
  o += " xlink:href=\"data:image/png;base64,";
  o += png.toBase64();
  o += "\"/>\n";
}

void SvgPaintEngine::ApplyClip(const QPainterPath& path, Qt::ClipOperation operation) {
  clipIdKnown_ = false;
  if (operation == Qt::NoClip) {
    clipSet_ = false;
    return;
  }
  std::optional<QRectF> rect = transform_.type() <= QTransform::TxScale ? AsRect(path) : std::nullopt;
  if (rect) rect = transform_.mapRect(*rect);
  QPainterPath device = transform_.map(path);
  bool finite = true;
  for (int i = 0; i < device.elementCount(); ++i) finite = finite && Finite(device.elementAt(i));
  if (!finite) {
    // No place on the picture: nothing shows through.
    device = QPainterPath();
    rect = QRectF();
  }
  if (operation == Qt::IntersectClip && clipSet_) {
    if (rect && clipRect_) {
      rect = *rect & *clipRect_;
    } else {
      device = clip_.intersected(device);
      rect.reset();
    }
  }
  // Kept within the guard, so that the clip's numbers stay small too.
  const QRectF guard = Guard(0);
  if (rect) {
    rect = *rect & guard;
    device = QPainterPath();
    if (!rect->isEmpty()) device.addRect(*rect);
  } else if (!guard.contains(device.boundingRect())) {
    QPainterPath guardPath;
    guardPath.addRect(guard);
    device = device.intersected(guardPath);
  }
  clipSet_ = true;
  clip_ = device;
  clipRect_ = rect;
  const QRectF view = View();
  clipEmpty_ = rect ? rect->isEmpty() : device.isEmpty();
  clipCoversView_ = rect ? rect->left() <= view.left() && rect->top() <= view.top() && rect->right() >= view.right() &&
                               rect->bottom() >= view.bottom()
                         : device.contains(view);
}

int SvgPaintEngine::CurrentClipId() {
  // The picture's own edges clip what lies beyond them.
  if (!clipEnabled_ || !clipSet_ || clipCoversView_) return 0;
  if (!clipIdKnown_) {
    if (writtenClipId_ == 0 || !(clip_ == writtenClip_)) {
      CloseRun();
      if (groupClipId_ != 0) Out() += "</g>\n";
      groupClipId_ = 0;
      Outlines outlines;
      AddPath(outlines, clip_, Guard(0));
      writtenClip_ = clip_;
      writtenClipId_ = ++clipCount_;
      QByteArray& o = Out();
      o += "<clipPath id=\"clip" + QByteArray::number(writtenClipId_) + "\"><path";
      if (clip_.fillRule() == Qt::OddEvenFill) o += " clip-rule=\"evenodd\"";
      o += " d=\"" + outlines.whole.Text() + outlines.fill.Text() + "\"/></clipPath>\n";
    }
    clipId_ = writtenClipId_;
    clipIdKnown_ = true;
  }
  return clipId_;
}

void SvgPaintEngine::EnterClip() {
  const int wanted = CurrentClipId();
  if (wanted == groupClipId_) return;
  CloseRun();
  QByteArray& o = Out();
  if (groupClipId_ != 0) o += "</g>\n";
  if (wanted != 0) o += "<g clip-path=\"url(#clip" + QByteArray::number(wanted) + ")\">\n";
  groupClipId_ = wanted;
}

SvgWriter::SvgWriter(QSize pixels, QSize hundredthsOfMm)
    : pixels_(pixels), hundredths_(hundredthsOfMm), engine_(std::make_unique<SvgPaintEngine>(*this)) {}

SvgWriter::~SvgWriter() = default;

QPaintEngine* SvgWriter::paintEngine() const { return engine_.get(); }

int SvgWriter::metric(PaintDeviceMetric metric) const {
  switch (metric) {
    case PdmWidth: return pixels_.width();
    case PdmHeight: return pixels_.height();
    case PdmWidthMM: return (hundredths_.width() + 50) / 100;
    case PdmHeightMM: return (hundredths_.height() + 50) / 100;
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return kPixelsPerInch;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
    default: break;
  }
  return QPaintDevice::metric(metric);
}

}  // namespace tenzu
