// The formats `tenzu-cli export` writes. Built from with_render/ where the
// render unit is built (DXF and PDF), from without_render/ elsewhere (DXF).
#pragma once

#include <memory>
#include <span>

#include "export/drawing_export.h"

namespace tenzu::cli {

std::span<const ExportFormat> ExportFormats();

// What must run while `format` exports (Qt's application object for PDF);
// held until the export ends. Null when nothing is needed.
std::shared_ptr<void> StartFormat(const ExportFormat& format);

}  // namespace tenzu::cli
