// The system's own words for an error number, for failure messages.
#pragma once

#include <string>

namespace tenzu {

// "No space left on device" for ENOSPC; thread-safe.
std::string SystemErrorText(int error);

}  // namespace tenzu
