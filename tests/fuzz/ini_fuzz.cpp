// libFuzzer target: the settings file reader and writer over arbitrary file
// text. Writing a key must make it read back as written, change nothing that
// other keys read, and never add lines for a refused value.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <strings.h>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "settings/ini_file.h"

namespace {
using tenzu::fuzz::Check;

constexpr const char* kKeys[][2] = {{"Form", "F1_X"}, {"Comp", "F1S0"}, {"Set", "FLD1"},
                                    {"JWW", "SCAV"},  {"set", "ftyp"},  {"Other", "key"}};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  // The first bytes choose the key and the value; the rest is the file.
  if (input.size() < 2) return 0;
  const auto& target = kKeys[static_cast<uint8_t>(input[0]) % 6];
  const size_t valueLength = static_cast<uint8_t>(input[1]) % 16;
  input.remove_prefix(2);
  const std::string value(input.substr(0, valueLength));
  const std::string content(input.substr(std::min(valueLength, input.size())));

  std::string before[6];
  for (int k = 0; k < 6; ++k) {
    const bool found = tenzu::IniReadText(content, kKeys[k][0], kKeys[k][1], before[k], 512);
    Check(found == !before[k].empty() && before[k].size() <= 511);
  }
  std::string cut;
  tenzu::IniReadText(content, target[0], target[1], cut, 3);
  Check(cut.size() <= 2 && cut == before[&target - kKeys].substr(0, 2));

  std::string written = content;
  const bool ok = tenzu::IniWriteText(written, target[0], target[1], "\"" + value + "\"");
  const bool breaks = value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos;
  Check(ok == !breaks);
  if (!ok) {
    Check(written == content);
    return 0;
  }
  // The written key reads back; in a file whose bytes were kept around it.
  std::string back;
  tenzu::IniReadText(written, target[0], target[1], back, 512);
  // Blanks around a quoted value are inside the quotes and survive.
  Check(back == value);
  for (size_t k = 0; k < 6; ++k) {
    if (strcasecmp(kKeys[k][0], target[0]) == 0) continue;  // the same section, "Set" and "set"
    std::string other;
    tenzu::IniReadText(written, kKeys[k][0], kKeys[k][1], other, 512);
    Check(other == before[k]);
  }
  return 0;
}
