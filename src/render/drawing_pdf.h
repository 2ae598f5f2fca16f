// Drawings as vector PDF documents of one page, painted by PaintDrawing
// onto Qt's PDF writer: lines as wide as their pens on paper, texts as text
// in embedded fonts (they can be selected and searched).
//
// A JWW drawing's page is its sheet (A4 to 5A, lying), the paper's
// millimetres one to one on the page with the paper's origin at the page's
// centre. A JWS figure, which has no sheet, and a drawing whose sheet is no
// printable size (10 m and larger) get a page of their box with a margin.
#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <string>

#include "drawing/drawing.h"

namespace tenzu {

struct PdfOptions {
  bool monochrome = false;  // everything black on white, as drawings are usually printed
};

// The room left around a drawing's box on a page of its own.
constexpr double kPdfBoxMarginMm = 10;
// The longest side a page is given: 200 inches, the most PDF readers
// accept. A page around a larger box is scaled down to it.
constexpr double kLargestPdfPageMm = 5080;

struct PdfPage {
  QSizeF sizeMm;           // across, down
  QTransform paperToPage;  // paper millimetres (y upwards) to the page's (from its top left, y down)
  QString sheetName;       // "A3", "2A"; empty for a page around the box
};

// The page `drawing` is printed on, and where its paper lies on it.
PdfPage PdfPageOf(const Drawing& drawing);

// The drawing as a PDF document of one page (PdfPageOf). False with the
// reason in `reason` when painting or writing failed.
bool DrawingPdf(const Drawing& drawing, const PdfOptions& options, QByteArray& pdf, std::string& reason);

}  // namespace tenzu
