#include "export/drawing_export.h"

#include <algorithm>
#include <new>
#include <span>

#include "convert/convert.h"
#include "convert/defaults.h"
#include "export/jw_to_dxf.h"
#include "export/output_file.h"
#include "formats/jws.h"
#include "formats/jww.h"
#include "formats/not_a_drawing.h"
#include "io/file_read.h"

namespace tenzu {
namespace {

bool StartsWith(std::span<const uint8_t> bytes, const char* signature) {
  const size_t n = std::char_traits<char>::length(signature);
  return bytes.size() >= n && std::equal(signature, signature + n, bytes.begin());
}

ExportResult Failed(ExportStep step, std::string reason) {
  ExportResult r;
  r.FailedAt = step;
  r.Reason = std::move(reason);
  return r;
}

}  // namespace

std::string ExportFailureLine(const ExportResult& result, const char* formatName) {
  switch (result.FailedAt) {
    case ExportStep::Read: return "cannot read the drawing: " + result.Reason;
    case ExportStep::Draw: return "cannot draw the drawing: " + result.Reason;
    case ExportStep::Write: break;
  }
  return std::string("cannot write the ") + formatName + ": " + result.Reason;
}

ExportResult ExportDxfFile(const std::string& source, const std::string& target, const ExportOptions&) try {
  FileBytes file;
  std::string reason;
  if (!ReadFileBytes(source, file, &reason)) return Failed(ExportStep::Read, reason);
  const std::span<const uint8_t> bytes = file.Span();
  DxfExport dxf;
  if (StartsWith(bytes, "JwwData.")) {
    JwwDocument jww;
    if (!ParseJwwFile(bytes, jww, &reason)) return Failed(ExportStep::Read, reason);
    dxf = JwwToDxf(jww);
  } else if (StartsWith(bytes, "JwsData")) {
    JwsDocument jws;
    if (!ParseJws(bytes, jws, &reason)) return Failed(ExportStep::Read, reason);
    JwwDocument tables;
    SetNewDrawing(tables);
    dxf = JwsToDxf(jws, tables);
  } else {
    return Failed(ExportStep::Read, kNotADrawingText);
  }
  if (!WriteOutputFile(target, dxf.text, reason)) return Failed(ExportStep::Write, reason);
  ExportResult written;
  written.Written = true;
  written.Warnings = std::move(dxf.warnings);
  return written;
} catch (const std::bad_alloc&) {
  return Failed(ExportStep::Draw, kOutOfMemoryText);
}

}  // namespace tenzu
