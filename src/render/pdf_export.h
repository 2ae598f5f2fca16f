// One drawing file written as a PDF file: read, painted (DrawingPdf) and
// written whole under its name, never a partial file. The commands that make
// PDF files (`render --format pdf`, `export --format pdf`) and the window's
// export call this.
#pragma once

#include <string>

#include "export/drawing_export.h"

namespace tenzu {

// Reads `source` (JWW or JWS) and writes its PDF page as `target`, replacing
// an earlier file of that name; on failure `target` is as it was. Needs a
// QGuiApplication (texts are laid out by Qt); may run on any thread.
ExportResult ExportPdfFile(const std::string& source, const std::string& target, const ExportOptions& options);

inline constexpr ExportFormat kPdfFormat{"pdf", ".pdf", "PDF", ExportPdfFile};

}  // namespace tenzu
