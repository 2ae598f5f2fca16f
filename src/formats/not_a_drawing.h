// The reason given for a file that is neither a JWW nor a JWS drawing (told
// by its signature): below both the reading of drawing files and the
// window's wording of failures, which recognises it.
#pragma once

namespace tenzu {

inline constexpr char kNotADrawingText[] = "not a JWW or JWS drawing";

}  // namespace tenzu
