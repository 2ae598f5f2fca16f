// Numbers read from texts of the settings file and of headers. Forgiving
// conversions: leading blanks, an optional sign, then the number and nothing
// else up to the end of the text or its first NUL byte. Any other form, and
// an out-of-range decimal integer, gives 0. TextToInt also takes hexadecimal
// after "$", "x", "X", "0x" or "0X" (at most 32 bits, taken as the bit
// pattern). The float forms use "." whatever the locale. All are pure.
#pragma once

#include <cstdint>
#include <string_view>

namespace tenzu {

int32_t TextToInt(std::string_view text);
float TextToSingle(std::string_view text);
double TextToDouble(std::string_view text);

}  // namespace tenzu
