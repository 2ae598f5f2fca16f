// libFuzzer target: the JWS parser over arbitrary bytes. A successful parse
// must leave a consistent document.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "fuzz/fuzz_check.h"
#include "formats/jwsunit.h"

namespace {

using tenzu::fuzz::Check;

void CheckList(const tenzu::TEntList& l) {
  Check(l.Refs.size() == static_cast<size_t>(l.EntCount));
  Check(l.Sens.size() + l.Enkos.size() + l.Tens.size() + l.Mojis.size() + l.Sunpos.size() +
            l.Solids.size() + l.Blocks.size() == static_cast<size_t>(l.EntCount));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tenzu::TJwsData jws;
  std::string error;
  const bool ok = tenzu::ParseJws(std::span<const uint8_t>(data, size), jws, &error);
  Check(ok == error.empty());
  Check(jws.LayerGroups.size() == 16);
  if (ok) {
    CheckList(jws);
    Check(jws.BlockDefs.size() == static_cast<size_t>(jws.BlockDefCount));
    for (const auto& d : jws.BlockDefs) CheckList(d);
  }
  return 0;
}
