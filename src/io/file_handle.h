// The system's handle of an open file: a file descriptor on POSIX systems, a
// HANDLE on Windows. Held as an integer so that the headers above the
// platform units are the same everywhere.
#pragma once

#include <cstdint>

namespace tenzu {

using FileHandle = intptr_t;
// No open file (-1 is also the value Windows gives a failed open).
constexpr FileHandle kNoFile = -1;

}  // namespace tenzu
