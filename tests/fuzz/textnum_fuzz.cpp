// libFuzzer target: the forgiving text-to-number conversions over arbitrary
// bytes, cross-checked against the C library and against round trips.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "util/numbers.h"

namespace {
using tenzu::fuzz::Check;

bool SameValue(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const int32_t i = tenzu::TextToInt(text);
  const float f = tenzu::TextToSingle(text);
  const double d = tenzu::TextToDouble(text);

  // Reading stops at the first NUL; leading blanks do not count.
  const std::string_view cut = text.substr(0, text.find('\0'));
  const std::string blank = " " + std::string(cut);
  Check(tenzu::TextToInt(cut) == i && tenzu::TextToInt(blank) == i);
  Check(SameValue(tenzu::TextToDouble(cut), d) && SameValue(tenzu::TextToDouble(blank), d));
  Check(SameValue(tenzu::TextToSingle(blank), f));
  // A trailing blank is never part of a number.
  Check(tenzu::TextToInt(std::string(cut) + " ") == 0 && tenzu::TextToDouble(std::string(cut) + " ") == 0);

  // A value read must be what the C library reads from the same text.
  const std::string c(cut);
  if (d != 0) {
    char* end = nullptr;
    errno = 0;
    const double ref = std::strtod(c.c_str(), &end);
    Check(*end == '\0' && ref == d);
    Check(std::isfinite(d));
  }
  if (f != 0) {
    char* end = nullptr;
    const float ref = std::strtof(c.c_str(), &end);
    Check(*end == '\0' && ref == f);
  }

  // Round trips of a 32-bit value taken from the input: decimal and hexadecimal.
  if (size >= 4) {
    uint32_t u;
    std::memcpy(&u, data, 4);
    const auto v = static_cast<int32_t>(u);
    Check(tenzu::TextToInt(std::to_string(v)) == v);
    Check(tenzu::TextToInt("  " + std::to_string(v)) == v);
    char hex[16];
    std::snprintf(hex, sizeof hex, "$%X", u);
    Check(tenzu::TextToInt(hex) == v);
    std::snprintf(hex, sizeof hex, "0x%08x", u);
    Check(tenzu::TextToInt(hex) == v);
    // Every int32 is exact in a double.
    Check(tenzu::TextToDouble(std::to_string(v)) == static_cast<double>(v));
    // Out of range by one: 0.
    Check(tenzu::TextToInt(std::to_string(static_cast<int64_t>(INT32_MAX) + 1 + (u & 0xFFFF))) == 0);
  }
  return 0;
}
