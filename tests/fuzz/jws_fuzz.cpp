// libFuzzer target: the JWS parser over arbitrary bytes. A successful parse
// must leave a consistent document.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "formats/jws.h"
#include "fuzz/fuzz_check.h"

namespace {

using tenzu::fuzz::Check;
using tenzu::fuzz::CheckDefinitions;
using tenzu::fuzz::CheckList;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tenzu::JwsDocument jws;
  std::string error;
  const bool ok = tenzu::ParseJws(std::span<const uint8_t>(data, size), jws, &error);
  Check(ok == error.empty());
  Check(jws.LayerGroups.size() == 16);
  if (ok) {
    CheckList(jws);
    CheckDefinitions(jws.BlockDefinitions, jws.BlockDefinitionCount);
  }
  return 0;
}
