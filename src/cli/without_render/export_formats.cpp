/*
 * Offers DXF as the one export format, which needs nothing started beforehand.
 */
#include "cli/export_formats.h"

namespace tenzu::cli {

std::span<const ExportFormat> ExportFormats() {
  static constexpr ExportFormat kFormats[] = {kDxfFormat};
  return kFormats;
}

std::shared_ptr<void> StartFormat(const ExportFormat&) { return nullptr; }

}  // namespace tenzu::cli
