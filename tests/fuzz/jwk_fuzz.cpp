// libFuzzer target: the JWK header parse over arbitrary bytes.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "formats/jwk.h"
#include "fuzz/fuzz_check.h"

using tenzu::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tenzu::JwkDocument jwk;
  const bool ok = tenzu::ParseJwkHeader(std::span<const uint8_t>(data, size), jwk);
  // Length alone decides the result: one byte short must fail, and at full length no content may
  // be refused.
  Check(ok == (size >= tenzu::kJwkHeaderSize));
  Check(jwk.FieldTexts.empty());
  if (ok) {
    // The widths are fixed, so blanks or NULs in a memo must not shorten it.
    Check(jwk.Header.Memo1.size() == 32 && jwk.Header.Memo2.size() == 32);
    Check(jwk.HeaderLines[0].size() == 200 && jwk.HeaderLines[1].size() == 200);
    // Field types never change with the input.
    for (size_t i : {0u, 1u, 2u, 3u, 7u}) Check(std::holds_alternative<int32_t>(jwk.Header.Line1Values[i]));
    for (size_t i : {4u, 5u, 6u, 8u}) Check(std::holds_alternative<float>(jwk.Header.Line1Values[i]));
  } else {
    // A failed parse must leave field 8 holding the float 1.0; std::get would throw if it held an
    // integer.
    Check(jwk.Header.Memo1.empty() && std::get<float>(jwk.Header.Line1Values[8]) == 1.0f);
  }
  return 0;
}
