// An exported file is written whole or not at all: staged, synced, then
// named in one step, replacing an earlier file of the name. On any failure
// (a full disk, a folder that cannot be written) the name keeps what it had.
#pragma once

#include <string>
#include <string_view>

namespace tenzu {

// False with the system's reason in `error`.
bool WriteOutputFile(const std::string& target, std::string_view bytes, std::string& error);

}  // namespace tenzu
