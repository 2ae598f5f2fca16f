#include "render/pdf_export.h"

#include <QByteArray>
#include <string_view>

#include "browse/drawing_file.h"
#include "io/staged_file.h"
#include "util/path_text.h"

namespace tenzu {

bool ExportDrawingPdf(const std::string& drawingPath, const std::string& pdfPath, const PdfOptions& options,
                      std::string& reason, PdfExportNotes* notes) {
  Drawing drawing;
  std::string why;
  if (!ReadDrawingFile(drawingPath, drawing, why)) {
    reason = "cannot read the drawing: " + why;
    return false;
  }
  if (notes) notes->drawnInPart = drawing.shownInPart;
  QByteArray pdf;
  if (!DrawingPdf(drawing, options, pdf, why)) {
    reason = "cannot draw the drawing: " + why;
    return false;
  }
  // Written and synced under no name (or a temporary one), then named in
  // one step: `pdfPath` is never a half-written document.
  StagedFile file;
  bool backedUp = false;
  if (!file.Create(FolderOf(pdfPath), why) ||
      !file.Write(std::string_view(pdf.constData(), static_cast<size_t>(pdf.size())), why) || !file.Sync(why) ||
      !file.Commit(pdfPath, "", backedUp, why)) {
    reason = "cannot write the PDF: " + why;
    return false;
  }
  return true;
}

}  // namespace tenzu
