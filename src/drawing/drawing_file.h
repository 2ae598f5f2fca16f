// A JW drawing file read and turned into what is drawn: a JWW drawing with
// its own tables, a JWS figure with the tables of a new drawing.
#pragma once

#include <string>

#include "drawing/drawing.h"
#include "formats/not_a_drawing.h"

namespace tenzu {

// Reads `path` (a JWW or JWS file, told by its signature) into `drawing`.
// False with the reason in `reason` when the file cannot be read or is of
// another kind, or when limits.cancelled stopped the drawing (then
// drawing.cancelled is true).
bool ReadDrawingFile(const std::string& path, Drawing& drawing, std::string& reason, const DrawingLimits& limits = {});

}  // namespace tenzu
