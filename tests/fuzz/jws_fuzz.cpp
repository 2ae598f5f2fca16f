// libFuzzer target: the JWS parser over arbitrary bytes. A successful parse
// must leave a consistent document.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "formats/jws.h"
#include "fuzz/fuzz_check.h"

namespace {

using tenzu::fuzz::Check;

void CheckList(const tenzu::EntityList& l) {
  Check(l.Refs.size() == static_cast<size_t>(l.EntityCount));
  Check(l.Lines.size() + l.Arcs.size() + l.Points.size() + l.Texts.size() + l.Dimensions.size() + l.Solids.size() +
            l.BlockInserts.size() ==
        static_cast<size_t>(l.EntityCount));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tenzu::JwsDocument jws;
  std::string error;
  const bool ok = tenzu::ParseJws(std::span<const uint8_t>(data, size), jws, &error);
  Check(ok == error.empty());
  Check(jws.LayerGroups.size() == 16);
  if (ok) {
    CheckList(jws);
    Check(jws.BlockDefinitions.size() == static_cast<size_t>(jws.BlockDefinitionCount));
    for (const auto& d : jws.BlockDefinitions) CheckList(d);
  }
  return 0;
}
