// The reason given when memory runs out, the same words on every system.
#pragma once

namespace tenzu {

inline constexpr char kOutOfMemoryText[] = "Cannot allocate memory";

}  // namespace tenzu
