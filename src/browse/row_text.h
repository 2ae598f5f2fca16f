// The texts a file row's values are shown as, in the window's grid and in
// `tenzu-cli list`; the rows themselves keep the values (file_list.h).
#pragma once

#include <cstdint>
#include <string>

#include "browse/file_list.h"

namespace tenzu {

// The size written in decimal, preceded by blanks to `width` characters.
std::string PadSize(int64_t size, int width);

// The local time of a change, "yyyy/mm/dd hh:mm:ss", at the two-second steps
// of the DOS date and time stamp (seconds cut to even); "" for a time the
// system cannot give in local time.
std::string TimeText(int64_t modifiedTime);

// The attribute letters: "R " for a file the user cannot write, else "".
std::string AttributeText(const FileAttributes& attributes);

}  // namespace tenzu
