// libFuzzer target: the full JWW header read over arbitrary bytes, then the
// writer on what was read. A header that was read completely, written with
// its own version and read again, holds exactly what the writer promises:
// every value as read, except cleaned names, the clamped HeaderWord6 and the
// combined print word.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "formats/jww.h"
#include "fuzz/fuzz_check.h"
#include "util/text.h"

namespace {
using tenzu::fuzz::Check;

std::vector<uint8_t> Write(const tenzu::JwwDocument& j) {
  tenzu::ByteWriter w;
  tenzu::WriteJwwHeader(w, j.Header.Version, j);
  tenzu::WriteJwwBody(w, j.Header.Version, j);
  return w.TakeBuffer();
}

tenzu::JwwDocument AsWrittenBack(tenzu::JwwDocument j) {
  using tenzu::CleanTextForWrite;
  const int32_t v = j.Header.Version;
  for (auto& g : j.LayerGroups) g.Name = CleanTextForWrite(g.Name);
  for (auto& l : j.Layers) l.Name = CleanTextForWrite(l.Name);
  for (auto& c : j.ExtendedColors) c.Name = CleanTextForWrite(c.Name);
  for (auto& t : j.ExtendedLineTypes) t.Name = CleanTextForWrite(t.Name);
  if (v <= 420 && j.Header.HeaderWord6 < -101) j.Header.HeaderWord6 = -101;
  int32_t word = j.Header.PrintFlag;
  if (v >= 600) {
    const int32_t level = j.Header.PrintFlagLevel <= 0 ? 1 : j.Header.PrintFlagLevel;
    word = static_cast<int32_t>(static_cast<uint32_t>(word) + 10u * static_cast<uint32_t>(level));
  }
  j.Header.PrintFlagLevel = word / 10;
  j.Header.PrintFlag = word % 10;
  return j;
}

bool SameHeader(const tenzu::JwwDocument& a, const tenzu::JwwDocument& b) {
  // Doubles compared by bits: a NaN read from a file must come back as the same NaN.
  auto bits = [](const tenzu::JwwDocument& j) {
    tenzu::ByteWriter w;
    tenzu::WriteJwwHeader(w, j.Header.Version, j);
    return w.TakeBuffer();
  };
  return a.Header.Memo == b.Header.Memo && a.Header.Signature == b.Header.Signature &&
         a.Header.PrintFlag == b.Header.PrintFlag && a.Header.PrintFlagLevel == b.Header.PrintFlagLevel &&
         a.Header.HeaderWord6 == b.Header.HeaderWord6 && a.Layers.size() == b.Layers.size() && bits(a) == bits(b);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tenzu::JwwDocument j;
  if (!tenzu::ParseJwwHeader(std::span<const uint8_t>(data, size), j)) {
    // Whatever a failed read left must still be writable.
    Write(j);
    return 0;
  }
  const std::vector<uint8_t> once = Write(j);
  tenzu::JwwDocument again;
  Check(tenzu::ParseJwwHeader(once, again));
  Check(again.Header.Version == j.Header.Version);
  const tenzu::JwwDocument want = AsWrittenBack(j);
  Check(again.Layers == want.Layers);
  for (size_t k = 0; k < want.LayerGroups.size(); ++k) Check(again.LayerGroups[k].Name == want.LayerGroups[k].Name);
  Check(again.ExtendedColors.size() == want.ExtendedColors.size());
  for (size_t k = 0; k < want.ExtendedColors.size(); ++k)
    Check(again.ExtendedColors[k].Name == want.ExtendedColors[k].Name);
  for (size_t k = 0; k < want.ExtendedLineTypes.size(); ++k)
    Check(again.ExtendedLineTypes[k].Name == want.ExtendedLineTypes[k].Name);
  Check(SameHeader(again, want));
  return 0;
}
