// Code page 932 texts as the formats keep them: fixed buffers, double-byte
// characters, and the cleaning of names before they are written. Texts are
// byte strings; nothing here converts encodings or changes letter case. All
// functions are pure.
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
