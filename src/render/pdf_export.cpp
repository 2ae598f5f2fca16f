#include "render/pdf_export.h"

#include <QByteArray>
#include <new>
#include <string_view>

#include "browse/drawing_file.h"
#include "convert/convert.h"
#include "export/output_file.h"
#include "render/drawing_pdf.h"

namespace tenzu {
namespace {

ExportResult Failed(ExportStep step, std::string reason) {
  ExportResult r;
  r.FailedAt = step;
  r.Reason = std::move(reason);
  return r;
}

}  // namespace

ExportResult ExportPdfFile(const std::string& source, const std::string& target, const ExportOptions& options) try {
  Drawing drawing;
  std::string reason;
  if (!ReadDrawingFile(source, drawing, reason)) return Failed(ExportStep::Read, reason);
  PdfOptions pdfOptions;
  pdfOptions.monochrome = options.Monochrome;
  QByteArray pdf;
  if (!DrawingPdf(drawing, pdfOptions, pdf, reason)) return Failed(ExportStep::Draw, reason);
  if (!WriteOutputFile(target, std::string_view(pdf.constData(), static_cast<size_t>(pdf.size())), reason))
    return Failed(ExportStep::Write, reason);
  ExportResult written;
  written.Written = true;
  written.DrawnInPart = drawing.shownInPart;
  return written;
} catch (const std::bad_alloc&) {
  return Failed(ExportStep::Draw, kOutOfMemoryText);
}

}  // namespace tenzu
