// One drawing file written as a PDF file: read, painted (DrawingPdf) and
// written whole under its name, never a partial file (StagedFile). The
// commands that make PDF files (`render --format pdf`, `export`) call this.
#pragma once

#include <string>

#include "render/drawing_pdf.h"

namespace tenzu {

// What the user is to hear of a drawing besides whether it was written.
struct PdfExportNotes {
  // The drawing is larger than can be drawn (Drawing::shownInPart): the
  // page shows what fits. It was written all the same.
  bool drawnInPart = false;
};

// Reads `drawingPath` (JWW or JWS) and writes its PDF as `pdfPath`,
// replacing an earlier file of that name. False with the reason in
// `reason`, which starts with the step that failed: "cannot read the
// drawing: ...", "cannot draw the drawing: ..." or "cannot write the PDF:
// ..."; then `pdfPath` is as it was. Needs a QGuiApplication (texts are laid
// out by Qt).
bool ExportDrawingPdf(const std::string& drawingPath, const std::string& pdfPath, const PdfOptions& options,
                      std::string& reason, PdfExportNotes* notes = nullptr);

}  // namespace tenzu
