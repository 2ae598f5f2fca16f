/*
 * Converts one drawing file to DXF: the source is read, parsed by signature and turned into text
 * in memory, and only then is the target written. Each step that fails returns at once with its
 * ExportStep and reason, so a source that cannot be parsed never touches the target. A JWS figure
 * borrows its tables from a new drawing, since the converter needs them beside the figure.
 */
#include "export/drawing_export.h"

#include <algorithm>
#include <new>
#include <span>

#include "drawing/drawing.h"
#include "export/jw_to_dxf.h"
#include "export/output_file.h"
#include "formats/jws.h"
#include "formats/jww.h"
#include "formats/jww_defaults.h"
#include "formats/not_a_drawing.h"
#include "io/file_read.h"
#include "util/out_of_memory.h"

namespace tenzu {
namespace {

bool StartsWith(std::span<const uint8_t> bytes, const char* signature) {
  const size_t n = std::char_traits<char>::length(signature);
  return bytes.size() >= n && std::equal(signature, signature + n, bytes.begin());
}

}  // namespace

ExportResult ExportFailed(ExportStep step, std::string reason) {
  ExportResult r;
  r.FailedAt = step;
  r.Reason = std::move(reason);
  return r;
}

std::string ExportFailureLine(const ExportResult& result, const std::string& source, const std::string& target) {
  switch (result.FailedAt) {
    case ExportStep::Read: return "cannot read " + source + ": " + result.Reason;
    case ExportStep::Draw: return "cannot draw " + source + ": " + result.Reason;
    // Write leaves the switch for the final return, which names both files.
    case ExportStep::Write: break;
  }
  return "cannot write " + target + " (from " + source + "): " + result.Reason;
}

std::string DrawnInPartLine(const char* shownAs) {
  // The number quoted is the default budget, printed as 1000000, so the sentence fits drawings
  // built with default limits.
  return "drawn in part: the drawing is larger than can be drawn (its blocks expand to more than " +
         std::to_string(DrawingLimits::kDefaultParts) + " lines, arc pieces, characters and dimension parts); the " +
         shownAs + " shows what fits";
}

ExportResult ExportDxfFile(const std::string& source, const std::string& target, const ExportOptions&) try {
  FileBytes file;
  std::string reason;
  if (!ReadFileBytes(source, file, &reason)) return ExportFailed(ExportStep::Read, reason);
  const std::span<const uint8_t> bytes = file.Span();
  DxfExport dxf;
  if (StartsWith(bytes, "JwwData.")) {
    JwwDocument jww;
    if (!ParseJwwFile(bytes, jww, &reason)) return ExportFailed(ExportStep::Read, reason);
    dxf = JwwToDxf(jww);
  } else if (StartsWith(bytes, "JwsData")) {
    JwsDocument jws;
    if (!ParseJws(bytes, jws, &reason)) return ExportFailed(ExportStep::Read, reason);
    JwwDocument tables;
    SetNewDrawing(tables);
    dxf = JwsToDxf(jws, tables);
  } else {
    return ExportFailed(ExportStep::Read, kNotADrawingText);
  }
  if (!WriteOutputFile(target, dxf.text, reason)) return ExportFailed(ExportStep::Write, reason);
  ExportResult written;
  written.Written = true;
  // The warnings can be moved out because `dxf` is not used again after its text is written.
  written.Warnings = std::move(dxf.warnings);
  return written;
} catch (const std::bad_alloc&) {
  // A bad_alloc that escapes any step above ends here as an ordinary failed result. The function's
  // locals are already destroyed, so the result is built afresh.
  return ExportFailed(ExportStep::Draw, kOutOfMemoryText);
}

}  // namespace tenzu
