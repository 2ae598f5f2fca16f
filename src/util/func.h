// Text and number helpers shared by the format code, the file list and the
// settings code. Texts are code page 932 byte strings; nothing here converts
// encodings or changes letter case. All functions are pure.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tenzu {

// Copies |n| bytes of the text (fewer when the text is shorter) to buffer
// positions 0..k-1; writes no terminator and leaves the rest of the buffer.
// Throws std::out_of_range instead of writing past the buffer.
void CopyTextToBuffer(std::span<uint8_t> buffer, std::string_view text, int n);

// Positions 0..n-1 receive the value; n <= 0 writes nothing.
// Throws std::out_of_range instead of writing past the buffer.
void FillBuffer(std::span<uint8_t> buffer, uint8_t value, int n);

// Forgiving conversions: leading blanks, an optional sign, then the number
// and nothing else up to the end of the text or its first NUL byte. Any other
// form, and an out-of-range decimal integer, gives 0. TextToInt also takes
// hexadecimal after "$", "x", "X", "0x" or "0X" (at most 32 bits, taken as
// the bit pattern). The float forms use "." whatever the locale.
int32_t TextToInt(std::string_view text);
float TextToSingle(std::string_view text);
double TextToDouble(std::string_view text);

// Lead bytes of a double-byte character, as the format code treats them.
constexpr bool IsLeadByte(uint8_t b) { return (b >= 0x80 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFD); }

// Drops control bytes (below 0x20), keeping double-byte characters whole.
std::string CleanText(std::string_view text);

// As CleanText, and also drops every "^m"; a non-empty text that comes out
// empty becomes " ".
std::string CleanTextForWrite(std::string_view text);

// True when CleanTextForWrite would return the text unchanged.
bool IsCleanForWrite(std::string_view text);

}  // namespace tenzu
