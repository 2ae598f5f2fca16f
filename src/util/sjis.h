// Encoding conversions at the edges of the program. Inside, every text stays
// a code page 932 (Shift-JIS) byte string.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tenzu {

// UTF-16LE text to CP932 bytes; a character without a CP932 form becomes "?".
std::string Utf16LeToCp932(std::span<const uint8_t> utf16le);

// CP932 bytes to UTF-8 for display; an undecodable byte becomes U+FFFD.
std::string Cp932ToUtf8(std::string_view cp932);

}  // namespace tenzu
