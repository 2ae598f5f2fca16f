// Code page 932 as Windows has it gives five characters a single byte that
// other CP932 tables (the C library's, Wine's for reading) lack: U+0080 is
// 0x80, and the private-use U+F8F0 to U+F8F3 are 0xA0 and 0xFD to 0xFF.
// Wide strings of a drawing are converted the way Windows converts them, and
// those bytes read back the same way. Shared by the platforms' conversions.
#pragma once

#include <cstdint>

namespace tenzu {

struct WindowsOnlyByte {
  uint16_t unit;
  uint8_t byte;
  const char* utf8;
};
inline constexpr WindowsOnlyByte kWindowsOnly[] = {
    {0x0080, 0x80, "\xC2\x80"},     {0xF8F0, 0xA0, "\xEF\xA3\xB0"}, {0xF8F1, 0xFD, "\xEF\xA3\xB1"},
    {0xF8F2, 0xFE, "\xEF\xA3\xB2"}, {0xF8F3, 0xFF, "\xEF\xA3\xB3"},
};

}  // namespace tenzu
