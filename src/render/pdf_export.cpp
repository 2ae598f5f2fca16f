/*
 * Takes one drawing file through reading, drawing and writing, stopping at the first step that
 * fails and reporting that step with its reason.
 */
#include "render/pdf_export.h"

#include <QByteArray>
#include <new>
#include <string_view>

#include "drawing/drawing_file.h"
#include "export/output_file.h"
#include "render/drawing_pdf.h"
#include "util/out_of_memory.h"

namespace tenzu {

ExportResult ExportPdfFile(const std::string& source, const std::string& target, const ExportOptions& options) try {
  Drawing drawing;
  std::string reason;
  if (!ReadDrawingFile(source, drawing, reason)) return ExportFailed(ExportStep::Read, reason);
  PdfOptions pdfOptions;
  pdfOptions.monochrome = options.Monochrome;
  QByteArray pdf;
  if (!DrawingPdf(drawing, pdfOptions, pdf, reason)) return ExportFailed(ExportStep::Draw, reason);
  // The view borrows the bytes of `pdf`, which outlives the call.
  if (!WriteOutputFile(target, std::string_view(pdf.constData(), static_cast<size_t>(pdf.size())), reason))
    return ExportFailed(ExportStep::Write, reason);
  ExportResult written;
  written.Written = true;
  // A drawing shown in part still counts as written.
  written.DrawnInPart = drawing.shownInPart;
  return written;
} catch (const std::bad_alloc&) {
  // An allocation failure escaping the read or write is reported as Draw too.
  return ExportFailed(ExportStep::Draw, kOutOfMemoryText);
}

}  // namespace tenzu
