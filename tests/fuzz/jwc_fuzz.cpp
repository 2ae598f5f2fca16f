// libFuzzer target: the JWC header parse over arbitrary bytes. A parse must
// succeed exactly for 800 bytes and more, keep the fixed field widths, and
// give the same result as the signature probe's byte rule.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "formats/jwc.h"
#include "fuzz/fuzz_check.h"

using tenzu::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  tenzu::JwcDocument jwc;
  const bool ok = tenzu::ParseJwcHeader(bytes, jwc);
  Check(ok == (size >= tenzu::kJwcHeaderSize));
  Check(jwc.FieldTexts.empty());
  if (ok) {
    Check(jwc.Header.IdText.size() == 40 && jwc.Header.Memo1.size() == 32 && jwc.Header.Memo2.size() == 32);
    for (const auto& line : jwc.HeaderLines) Check(line.size() == tenzu::kJwcBlockSize);
    // Line 3 fields 0 and 1 are linear addresses of two 16-bit groups.
    for (int i = 0; i < 2; ++i) {
      const int32_t v = std::get<int32_t>(jwc.Header.Line3Values[i]);
      Check(v >= 0 && v <= 0xFFFF * 16 + 0xFFFF);
    }
  } else {
    for (const auto& line : jwc.HeaderLines) Check(line.empty());
  }
  const bool sig = tenzu::IsJwcSignature(bytes);
  if (sig) Check(std::string_view(reinterpret_cast<const char*>(data), 20) == tenzu::kJwcSignature);

  // The split on its own: exactly `count` texts, none holding a comma unless
  // it is the last one reached.
  tenzu::SplitJwcFields(jwc, std::string_view(reinterpret_cast<const char*>(data), size), 9);
  Check(jwc.FieldTexts.size() == 9);
  for (size_t i = 0; i + 1 < jwc.FieldTexts.size(); ++i) Check(jwc.FieldTexts[i].find(',') == std::string::npos);
  return 0;
}
