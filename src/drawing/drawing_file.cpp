/*
 * Reads the whole file, picks a parser by its leading signature and builds the drawing from the
 * parsed document. A failing step returns false before the next runs, so `drawing` is assigned
 * only after a successful parse.
 */
#include "drawing/drawing_file.h"

#include <cstdint>
#include <cstring>
#include <span>

#include "formats/jws.h"
#include "formats/jww.h"
#include "formats/jww_defaults.h"
#include "io/file_read.h"

namespace tenzu {

namespace {
bool StartsWith(std::span<const uint8_t> bytes, const char* signature) {
  // The length is compared first, so memcmp stays within a short or empty file.
  const size_t n = std::strlen(signature);
  return bytes.size() >= n && std::memcmp(bytes.data(), signature, n) == 0;
}

// A cancelled build shows only as a flag in its result; this turns it into a failure, leaving the
// partial lists in `drawing`.
bool Built(const Drawing& drawing, std::string& reason) {
  if (!drawing.cancelled) return true;
  reason = "cancelled";
  return false;
}

}  // namespace

bool ReadDrawingFile(const std::string& path, Drawing& drawing, std::string& reason, const DrawingLimits& limits) {
  // The file is read once; its signature tells which reader parses the bytes.
  FileBytes file;
  if (!ReadFileBytes(path, file, &reason)) return false;
  const std::span<const uint8_t> bytes = file.Span();
  if (StartsWith(bytes, "JwwData.")) {
    JwwDocument jww;
    if (!ParseJwwFile(bytes, jww, &reason)) return false;
    drawing = BuildDrawing(jww, limits);
    return Built(drawing, reason);
  }
  if (StartsWith(bytes, "JwsData")) {
    JwsDocument jws;
    if (!ParseJws(bytes, jws, &reason)) return false;
    JwwDocument tables;
    SetNewDrawing(tables);
    drawing = BuildDrawing(jws, tables, limits);
    return Built(drawing, reason);
  }
  reason = kNotADrawingText;
  return false;
}

}  // namespace tenzu
