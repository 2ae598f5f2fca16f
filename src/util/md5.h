// The MD5 digest of bytes (RFC 1321), as the shared thumbnail cache names
// its files by it. Not for anything that needs a secure hash.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tenzu {

std::array<uint8_t, 16> Md5(std::string_view bytes);

// The digest as 32 lower-case hexadecimal digits.
std::string Md5Hex(std::string_view bytes);

}  // namespace tenzu
