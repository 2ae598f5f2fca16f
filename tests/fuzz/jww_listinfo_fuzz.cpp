// libFuzzer target: the JWW list read over arbitrary bytes. It must never
// read outside the data, and a successful read must agree with the full
// header read about the signature, version and memo.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "formats/jww.h"
#include "fuzz/fuzz_check.h"

using tenzu::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  tenzu::JwwDocument list;
  const bool listed = tenzu::ParseJwwListInfo(bytes, list);
  tenzu::JwwDocument full;
  const bool read = tenzu::ParseJwwHeader(bytes, full);
  // The full read walks the same rows and more: it cannot succeed where the list read fails.
  if (read) {
    Check(listed);
    Check(list.Header.Signature == full.Header.Signature);
    Check(list.Header.Version == full.Header.Version);
    Check(list.Header.Memo == full.Header.Memo);
  }
  if (listed) Check(list.Header.Signature.size() == 8);
  return 0;
}
