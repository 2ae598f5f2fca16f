// libFuzzer target: the whole JWW drawing read over arbitrary bytes. A read
// that fails says why; one that succeeds leaves consistent lists, and what it
// read, written with its own version, reads back to the end. The writer's
// changes to the drawing (attributes, texts) are made by the first write, so
// the body written again is the same bytes; the header settles after the
// second (the combined print word may take a tens part once more). The
// drawing built for display stays within its limits and its box.
#include <cstdint>
#include <cstdlib>
#include <span>

#include <cmath>

#include "drawing/drawing.h"
#include "formats/jww.h"
#include "fuzz/fuzz_check.h"

namespace {

using tenzu::fuzz::Check;
using tenzu::fuzz::CheckDefinitions;
using tenzu::fuzz::CheckList;

std::vector<uint8_t> Body(const tenzu::JwwDocument& j) {
  tenzu::ByteWriter w;
  tenzu::WriteJwwBody(w, j.Header.Version, j);
  return w.TakeBuffer();
}

std::vector<uint8_t> Write(const tenzu::JwwDocument& j) {
  tenzu::ByteWriter w;
  tenzu::WriteJwwHeader(w, j.Header.Version, j);
  tenzu::WriteJwwBody(w, j.Header.Version, j);
  return w.TakeBuffer();
}

tenzu::JwwDocument ReadBack(const std::vector<uint8_t>& bytes) {
  tenzu::JwwDocument j;
  std::string error;
  size_t end = 0;
  Check(tenzu::ParseJwwFile(bytes, j, &error, &end));
  Check(end == bytes.size());
  return j;
}

bool Inside(const tenzu::PaperBox& box, tenzu::PaperPoint p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return true;
  return !box.empty && p.x >= box.minX && p.x <= box.maxX && p.y >= box.minY && p.y <= box.maxY;
}

void CheckDrawing(const tenzu::JwwDocument& j) {
  tenzu::DrawingLimits limits;
  limits.maxBlockDepth = 8;
  limits.maxParts = 20000;
  const tenzu::Drawing d = tenzu::BuildDrawing(j, limits);
  // A top-level entity gives at most eight primitives (a dimension), block
  // contents at most one per part of the budget.
  const size_t most = 8 * j.Refs.size() + limits.maxParts;
  Check(!d.cancelled);
  Check(d.segments.size() + d.arcs.size() + d.points.size() + d.texts.size() + d.solids.size() <= most);
  for (const auto& s : d.segments) Check(Inside(d.bounds, s.from) && Inside(d.bounds, s.to));
  for (const auto& p : d.points) Check(Inside(d.bounds, p.at));
  // A text that draws nothing (no characters, no length) stays out of the box.
  for (const auto& t : d.texts)
    Check(t.content < d.textContents.size() &&
          (DrawsNothing(t, d.textContents[t.content]) || Inside(d.bounds, t.origin)));
  for (const auto& s : d.solids)
    for (const auto& c : s.corners) Check(Inside(d.bounds, c));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tenzu::JwwDocument j;
  std::string error;
  size_t end = 0;
  const bool ok = tenzu::ParseJwwFile(std::span<const uint8_t>(data, size), j, &error, &end);
  Check(ok == error.empty());
  if (!ok) {
    // Whatever a failed read left must still be writable.
    Write(j);
    return 0;
  }
  Check(end <= size);
  CheckList(j);
  CheckDefinitions(j.BlockDefinitions, j.BlockDefinitionCount);
  CheckDrawing(j);

  const tenzu::JwwDocument again = ReadBack(Write(j));
  Check(again.Refs == j.Refs);
  Check(again.BlockDefinitions.Size() == j.BlockDefinitions.Size());
  Check(again.Images == j.Images);
  Check(Body(again) == Body(j));
  const std::vector<uint8_t> twice = Write(again);
  Check(Write(ReadBack(twice)) == twice);
  return 0;
}
