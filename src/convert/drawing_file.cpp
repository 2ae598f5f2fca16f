/*
 * Loads a drawing by its leading bytes, whatever its file extension: the signature picks the
 * reader, and `drawing` is replaced only after the whole file was read.
 */
#include "convert/drawing_file.h"

#include "convert/defaults.h"
#include "formats/jws.h"
#include "formats/jww.h"
#include "io/file_read.h"

#include <cstdint>
#include <vector>

namespace tenzu {

bool ReadDrawingFile(const std::string& path, Drawing& drawing, std::string& reason, const DrawingLimits& limits) {
  std::vector<uint8_t> bytes;
  if (!ReadFilePrefix(path, 8, bytes, &reason)) return false;
  const std::string head(bytes.begin(), bytes.end());
  if (head.rfind("JwwData.", 0) == 0) {
    JwwDocument jww;
    if (!ReadJwwFile(path, jww, &reason)) return false;
    drawing = BuildDrawing(jww, limits);
    return true;
  }
  if (head.rfind("JwsData", 0) == 0) {
    JwsDocument jws;
    if (!ReadJwsFile(path, jws, &reason)) return false;
    // BuildDrawing takes pens, line types and layer states from a JwwDocument, so a JWS drawing is
    // shown with a new drawing's tables.
    JwwDocument tables;
    SetNewDrawing(tables);
    drawing = BuildDrawing(jws, tables, limits);
    return true;
  }
  reason = "not a JWW or JWS drawing";
  return false;
}

}  // namespace tenzu
