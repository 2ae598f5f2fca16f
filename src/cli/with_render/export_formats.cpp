/*
 * Offers DXF and PDF for export. The pointer StartFormat returns owns the Qt application for PDF
 * and is null for the other format.
 */
#include "cli/export_formats.h"

#include <string_view>

#include "cli/with_render/qt_start.h"
#include "render/pdf_export.h"

namespace tenzu::cli {

std::span<const ExportFormat> ExportFormats() {
  static constexpr ExportFormat kFormats[] = {kDxfFormat, kPdfFormat};
  return kFormats;
}

std::shared_ptr<void> StartFormat(const ExportFormat& format) {
  if (std::string_view(format.Name) == kPdfFormat.Name) return StartQt();
  return nullptr;
}

}  // namespace tenzu::cli
