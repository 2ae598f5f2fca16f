// Parsing a large JWS figure file from memory: throughput and the memory the
// resulting document holds relative to the file's size.
//
// The input is generated in memory: 2,000,000 top-level entities (mostly
// lines, with arcs, points, texts, solids, dimensions and block insertions)
// and a few block definitions of their own entities, in the version 600 layout.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_random.h"
#include "formats/jws.h"
#include "support/jws_writer.h"

namespace {

using namespace tenzu;
using tenzu::bench::Attributed;
using tenzu::bench::Rng;
using tenzu::testing::JwsWriter;

// Times ParseJws on one large generated file and reports how much memory the parsed document holds
// per byte of input. Input builds the bytes on first use, sending WriteOne's entities through
// JwsWriter, and keeps them in a static, so generation stays outside the timed loop. BM_ParseJws
// parses those same bytes repeatedly into one document, and DocumentBytes then adds up what the
// last parse left allocated. While writing, each count must go out before the records it
// announces.
constexpr int32_t kVersion = 600;
constexpr uint32_t kEntities = 2'000'000;
constexpr int kBlockDefs = 20;
constexpr int kBlockDefEntities = 200;

const char* const kFont = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";  // ＭＳ ゴシック
const char* const kTexts[] = {"\x95\xBD\x96\xCA\x90\x7D", "1,820", "W=900",
                              "\x91\xE4\x8F\x8A\x81\x40\x97\x81\x95\x94\x89\xAE"};

// One entity of the mix: 85% lines, 6% arcs, 3% points, 3% texts, 1% solids,
// 1% dimensions, 1% block insertions.
void WriteOne(JwsWriter& w, Rng& r) {
  // The limits are cumulative: 84 gives a line, 85 an arc, 91 a point. Adding or removing a draw
  // from r in one branch shifts the values of every later entity, so results stop being comparable
  // with earlier runs.
  const uint64_t pick = r.Next() % 100;
  if (pick < 85) {
    auto e = Attributed<Line>(r);
    e.StartX = r.Coord(), e.StartY = r.Coord(), e.EndX = r.Coord(), e.EndY = r.Coord();
    w.Entity(kKindLine, e);
  } else if (pick < 91) {
    auto e = Attributed<Arc>(r);
    e.CenterX = r.Coord(), e.CenterY = r.Coord(), e.Radius = 50, e.ArcAngle = 6.283185307179586;
    e.Flatness = 1;
    e.FullCircle = 1;
    w.Entity(kKindArc, e);
  } else if (pick < 94) {
    auto e = Attributed<Point>(r);
    e.X = r.Coord(), e.Y = r.Coord();
    // Points own picks 91 to 93, so testing for 93 gives about a third of them a code without
    // another draw.
    if (pick == 93) {
      e.PenStyle = kPointWithCodeStyle;
      e.Code = 3, e.Scale = 1;
    }
    w.Entity(kKindPoint, e);
  } else if (pick < 97) {
    auto e = Attributed<Text>(r);
    e.StartX = r.Coord(), e.StartY = r.Coord(), e.SizeX = 3, e.SizeY = 3;
    e.FontName = kFont;
    e.Content = kTexts[r.Next() % 4];
    w.Entity(kKindText, e);
  } else if (pick < 98) {
    auto e = Attributed<Solid>(r);
    e.X1 = r.Coord(), e.Y4 = r.Coord();
    if (r.Next() % 2) {
      e.PenColor = kSolidWithColor;
      e.SolidColor = 0x808080;
    }
    w.Entity(kKindSolid, e);
  } else if (pick < 99) {
    auto e = Attributed<Dimension>(r);
    // The cast assigns just the shared attributes, so the line keeps its own fields and matches
    // its dimension without new draws.
    static_cast<EntityAttributes&>(e.MeasureLine) = e;
    e.MeasureLine.StartX = r.Coord(), e.MeasureLine.EndX = r.Coord();
    static_cast<EntityAttributes&>(e.ValueText) = e;
    e.ValueText.FontName = kFont;
    e.ValueText.Content = "1,820";
    w.Entity(kKindDimension, e);
  } else {
    auto e = Attributed<BlockInsert>(r);
    e.X = r.Coord(), e.Y = r.Coord(), e.ScaleX = 1, e.ScaleY = 1;
    // Yields 1 to 20, the same numbers Input gives its definitions; the two must stay in step.
    e.BlockNumber = static_cast<uint32_t>(1 + r.Next() % kBlockDefs);
    w.Entity(kKindBlockInsert, e);
  }
}

const std::vector<uint8_t>& Input() {
  static const std::vector<uint8_t> bytes = [] {
    // Coordinates run from -10000 to 9999.99 in steps of 0.01.
    Rng r(10000);
    JwsWriter w(kVersion);
    JwsDocument head;
    head.LayerGroups.assign(16, LayerGroupEntry{});
    for (auto& g : head.LayerGroups) g.Scale = 100;
    w.Header(head);
    w.Count(kEntities);
    for (uint32_t i = 0; i < kEntities; ++i) WriteOne(w, r);
    w.Count(kBlockDefs);
    for (int k = 1; k <= kBlockDefs; ++k) {
      BlockDefinition def;
      def.Number = static_cast<uint32_t>(k);
      def.Name = "block-" + std::to_string(k);
      def.Time = k % 2 ? 0x80000000u : 0x5E000000u;
      // The head states the entity count, so the loop after it must write exactly that many.
      w.BlockDefHead(def, kBlockDefEntities);
      for (int i = 0; i < kBlockDefEntities; ++i) WriteOne(w, r);
    }
    return w.Bytes();
  }();
  return bytes;
}

// Heap bytes held by the document: every array's capacity and every string
// that does not fit its inline buffer.
template <class T>
size_t VecBytes(const std::vector<T>& v) {
  // Capacity, not size, so spare room left by growth counts as held memory.
  return v.capacity() * sizeof(T);
}
size_t StrBytes(const std::string& s) {
  const std::string empty;
  // An empty string's capacity is the inline buffer's. With 15 inline characters, capacity 15 adds
  // 0 and capacity 30 adds 31, the extra byte being the terminator.
  return s.capacity() > empty.capacity() ? s.capacity() + 1 : 0;
}
size_t TextStrings(const Text& m) { return StrBytes(m.FontName) + StrBytes(m.Content); }

size_t ListBytes(const EntityList& l) {
  size_t n = VecBytes(l.Refs) + VecBytes(l.Lines) + VecBytes(l.Arcs) + VecBytes(l.Points) + VecBytes(l.Texts) +
             VecBytes(l.Dimensions) + VecBytes(l.Solids) + VecBytes(l.BlockInserts);
  for (const auto& m : l.Texts) n += TextStrings(m);
  for (const auto& s : l.Dimensions) n += TextStrings(s.ValueText) + (s.Sxf ? sizeof(DimensionSxf) : 0);
  return n;
}

size_t DocumentBytes(const JwsDocument& d) {
  const BlockDefinitionList& defs = d.BlockDefinitions;
  // Definitions pool their entities in one list and their names in one string, so each is added
  // once, not per definition.
  return sizeof d + ListBytes(d) + VecBytes(d.LayerGroups) + VecBytes(defs.Definitions) + ListBytes(defs.Entities) +
         StrBytes(defs.Names);
}

void BM_ParseJws(benchmark::State& state) {
  const auto& bytes = Input();
  // Declared outside the loop because its size is measured after the last pass.
  JwsDocument doc;
  for (auto _ : state) {
    std::string error;
    const bool ok = ParseJws(bytes, doc, &error);
    if (!ok) {
      state.SkipWithError(("parse failed: " + error).c_str());
      // The library requires leaving the loop once an error is reported.
      break;
    }
    benchmark::DoNotOptimize(doc.Lines.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
  const double docBytes = static_cast<double>(DocumentBytes(doc));
  const double fileBytes = static_cast<double>(bytes.size());
  state.counters["file_MB"] = fileBytes / 1e6;
  state.counters["doc_MB"] = docBytes / 1e6;
  state.counters["doc_per_file"] = docBytes / fileBytes;
  state.counters["entities"] = static_cast<double>(doc.EntityCount);
}
BENCHMARK(BM_ParseJws)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
