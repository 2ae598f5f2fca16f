// The generated JWW drawings the drawing benchmarks read: the header of a new
// drawing (version 420), then a mix of entities (mostly lines, with arcs,
// points, texts, solids, dimensions and one block insertion in a thousand)
// and 20 block definitions of 50 entities each, written once to a temporary
// file that is removed when the program ends. Lines are short beside the
// sheet, as in a real drawing.
#pragma once

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_random.h"
#include "formats/jww.h"
#include "support/jww_fixtures.h"

namespace tenzu::bench {

constexpr int kBlockDefs = 20;
constexpr int kBlockDefEntities = 50;

const char* const kFont = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";  // ＭＳ ゴシック
const char* const kTexts[] = {"\x95\xBD\x96\xCA\x90\x7D", "1,820", "W=900",
                              "\x91\xE4\x8F\x8A\x81\x40\x97\x81\x95\x94\x89\xAE"};

// One entity of the mix: 84.9% lines, 6% arcs, 3% points, 3% texts, 1%
// solids, 2% dimensions, 0.1% block insertions (only where `inserts`).
inline void AddOne(EntityList& l, Rng& r, bool inserts) {
  const uint64_t pick = r.Next() % 1000;
  if (pick < 849 || (!inserts && pick >= 999)) {
    auto e = Attributed<Line>(r);
    // Lines of a drawing are short beside the sheet: up to 20 mm each way.
    e.StartX = r.Coord(), e.StartY = r.Coord();
    e.EndX = e.StartX + static_cast<double>(r.Next() % 4000) / 100.0 - 20.0;
    e.EndY = e.StartY + static_cast<double>(r.Next() % 4000) / 100.0 - 20.0;
    testing::Append(l, e);
  } else if (pick < 909) {
    auto e = Attributed<Arc>(r);
    e.CenterX = r.Coord(), e.CenterY = r.Coord(), e.Radius = 5, e.StartAngle = 0.5, e.ArcAngle = 2;
    e.Flatness = 1;
    testing::Append(l, e);
  } else if (pick < 939) {
    auto e = Attributed<Point>(r);
    e.X = r.Coord(), e.Y = r.Coord();
    e.PenStyle = pick == 938 ? kPointWithCodeStyle : 1;
    e.Code = 3, e.Scale = 1;
    testing::Append(l, e);
  } else if (pick < 969) {
    auto e = Attributed<Text>(r);
    e.StartX = r.Coord(), e.StartY = r.Coord(), e.SizeX = 3, e.SizeY = 3, e.Angle = 30;
    e.EndX = e.StartX + 12, e.EndY = e.StartY;
    e.FontName = kFont;
    e.Content = kTexts[r.Next() % 4];
    testing::Append(l, e);
  } else if (pick < 979) {
    auto e = Attributed<Solid>(r);
    e.X1 = r.Coord(), e.Y1 = r.Coord(), e.X2 = e.X1 + 5, e.Y2 = e.Y1, e.X3 = e.X2, e.Y3 = e.Y1 + 5;
    e.X4 = e.X1, e.Y4 = e.Y3;
    e.PenColor = pick % 2 ? kSolidWithColor : 3;
    e.SolidColor = 0x808080;
    testing::Append(l, e);
  } else if (pick < 999) {
    auto e = Attributed<Dimension>(r);
    static_cast<EntityAttributes&>(e.MeasureLine) = e;
    e.MeasureLine.StartX = r.Coord(), e.MeasureLine.EndX = r.Coord();
    static_cast<EntityAttributes&>(e.ValueText) = e;
    e.ValueText.FontName = kFont;
    e.ValueText.Content = "1,820";
    e.ValueText.SizeX = e.ValueText.SizeY = 2.5;
    e.ValueText.EndX = 6.25;  // five half-width cells
    testing::Append(l, e);
  } else {
    auto e = Attributed<BlockInsert>(r);
    e.X = r.Coord(), e.Y = r.Coord(), e.ScaleX = 1, e.ScaleY = 1, e.Angle = 0.5;
    e.BlockNumber = static_cast<uint32_t>(1 + r.Next() % kBlockDefs);
    testing::Append(l, e);
  }
}

// The generated drawing of `entities` top-level entities, written to a
// temporary file that is removed when the program ends.
class Input {
 public:
  explicit Input(size_t entities) {
    Rng r;
    JwwDocument j = testing::NewJwwDrawing();
    for (size_t i = 0; i < entities; ++i) AddOne(j, r, true);
    for (int k = 1; k <= kBlockDefs; ++k) {
      BlockDefinition def;
      def.Number = static_cast<uint32_t>(k);
      def.Name = "block-" + std::to_string(k);
      for (int i = 0; i < kBlockDefEntities; ++i) AddOne(def, r, false);
      j.BlockDefinitions.Add(std::move(def));
    }
    j.BlockDefinitionCount = kBlockDefs;
    char name[] = "/tmp/tenzu-drawing-bench-XXXXXX";
    const int fd = mkstemp(name);
    path_ = name;
    std::string error;
    if (fd < 0 || !WriteJwwTo(fd, j.Header.Version, j, error)) std::fprintf(stderr, "cannot write %s\n", name);
    if (fd >= 0) close(fd);
    bytes_ = std::filesystem::file_size(path_);
  }
  ~Input() { std::filesystem::remove(path_); }
  const std::string& Path() const { return path_; }
  size_t Bytes() const { return bytes_; }

 private:
  std::string path_;
  size_t bytes_ = 0;
};

inline const Input& InputOf(int64_t entities) {
  static std::unique_ptr<Input> small, large;
  std::unique_ptr<Input>& in = entities <= 50'000 ? small : large;
  if (!in) in = std::make_unique<Input>(static_cast<size_t>(entities));
  return *in;
}

}  // namespace tenzu::bench
