#include "render/drawing_pdf.h"

#include <QBuffer>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>

#include "drawing/paper_sheet.h"
#include "render/drawing_painter.h"

namespace tenzu {

namespace {

// Device pixels per inch of the PDF painter: fine enough that nothing the
// painter passes over as smaller than half a pixel (a fortieth of a
// millimetre) would show on a print.
constexpr int kPdfResolution = 1200;
constexpr double kMmPerInch = 25.4;
// A screen pixel (96 per inch): dots, point marks and a bit of a line
// type's pattern are drawn at their size on a screen.
constexpr double kScreenPixelMm = kMmPerInch / 96;
// Lines thinner than this (pens of width 0 among them) are drawn this
// wide, so that every line shows on a print.
constexpr double kThinnestLineMm = 0.1;

PdfPage BoxPage(const PaperBox& box) {
  const double cx = box.empty ? 0 : (box.minX + box.maxX) / 2;
  const double cy = box.empty ? 0 : (box.minY + box.maxY) / 2;
  double width = box.empty ? 0 : box.maxX - box.minX;
  double height = box.empty ? 0 : box.maxY - box.minY;
  if (!std::isfinite(width)) width = kLargestPdfPageMm * 1e6;
  if (!std::isfinite(height)) height = kLargestPdfPageMm * 1e6;
  width += 2 * kPdfBoxMarginMm;
  height += 2 * kPdfBoxMarginMm;
  // Scaled down (margin and all) when the page would be too large to open.
  const double scale = std::min(1.0, kLargestPdfPageMm / std::max(width, height));
  PdfPage page;
  page.sizeMm = QSizeF(width * scale, height * scale);
  page.paperToPage.translate(page.sizeMm.width() / 2, page.sizeMm.height() / 2);
  page.paperToPage.scale(scale, -scale);
  page.paperToPage.translate(-cx, -cy);
  return page;
}

}  // namespace

PdfPage PdfPageOf(const Drawing& drawing) {
  const std::optional<PaperSheet> sheet = drawing.paperCode ? PaperSheetOf(*drawing.paperCode) : std::nullopt;
  if (!sheet) return BoxPage(drawing.bounds);
  PdfPage page;
  page.sizeMm = QSizeF(sheet->widthMm, sheet->heightMm);
  page.sheetName = QString::fromStdString(sheet->name);
  page.paperToPage.translate(sheet->widthMm / 2, sheet->heightMm / 2);
  page.paperToPage.scale(1, -1);
  return page;
}

bool DrawingPdf(const Drawing& drawing, const PdfOptions& options, QByteArray& pdf, std::string& reason) {
  const PdfPage page = PdfPageOf(drawing);
  pdf.clear();
  QBuffer buffer(&pdf);
  if (!buffer.open(QIODevice::WriteOnly)) {
    reason = "the PDF document could not be started";
    return false;
  }
  {
    QPdfWriter writer(&buffer);
    writer.setResolution(kPdfResolution);
    writer.setCreator(QStringLiteral("tenzu"));
    // The page's size is given upright and turned when it lies, so that a
    // sheet keeps its name (A3 lying is A3, not a size of its own).
    const QSizeF upright(std::min(page.sizeMm.width(), page.sizeMm.height()),
                         std::max(page.sizeMm.width(), page.sizeMm.height()));
    const QPageLayout::Orientation orientation =
        page.sizeMm.width() > page.sizeMm.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
    const QPageLayout layout(QPageSize(upright, QPageSize::Millimeter, page.sheetName, QPageSize::ExactMatch),
                             orientation, QMarginsF(0, 0, 0, 0));
    if (!writer.setPageLayout(layout)) {
      reason = "the PDF page of " + std::to_string(page.sizeMm.width()) + " x " + std::to_string(page.sizeMm.height()) +
               " mm could not be set";
      return false;
    }
    QPainter painter;
    if (!painter.begin(&writer)) {
      reason = "the PDF document could not be started";
      return false;
    }
    const double pixelsPerMm = kPdfResolution / kMmPerInch;
    PaintOptions paint;
    paint.paper = Qt::white;
    paint.monochrome = options.monochrome;
    paint.widthsOnPaper = true;
    paint.arcsAsCurves = true;
    paint.thinnestLineMm = kThinnestLineMm;
    paint.screenPixel = kScreenPixelMm * pixelsPerMm;
    paint.pixelsPerPatternBit = kScreenPixelMm * pixelsPerMm;
    PaintDrawing(painter, drawing, page.paperToPage * QTransform::fromScale(pixelsPerMm, pixelsPerMm), paint);
    if (!painter.end()) {
      reason = "the PDF document could not be finished";
      return false;
    }
  }
  if (pdf.isEmpty()) {
    reason = "the PDF document could not be written";
    return false;
  }
  return true;
}

}  // namespace tenzu
