// Writes benchmark inputs for the conversion:
//   gen_jws_corpus many FOLDER [COUNT=2000]   COUNT JWS files of 5 to 300 entities
//   gen_jws_corpus big FILE [ENTITIES=2000000] one JWS file of that many entities
//   gen_jws_corpus hostile FILE [MB=200]       a valid header, no entities, a block
//                                             definition count as large as the file
//                                             admits, then junk
//   gen_jws_corpus dims FILE [MB=200]          a version 350 file of dimensions only
//   gen_jws_corpus emptydefs FILE [MB=200]     a file of empty block definitions only
// The drawings mix lines (most), arcs, points, texts, dimensions and solids,
// with a few block definitions, in versions 351, 420 and 600.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "support/jws_writer.h"

namespace {

using namespace tenzu;

JwsDocument Drawing(std::mt19937& rng, int32_t version, size_t entities, size_t blockDefs) {
  JwsDocument d;
  d.Signature = "JwsData";
  d.Version = version;
  d.LayerGroups.resize(16);
  for (auto& g : d.LayerGroups) g.Scale = 1 + rng() % 100;
  std::uniform_real_distribution<double> c(-5000, 5000);
  auto attrs = [&](EntityAttributes& b) {
    b.Group = rng() % 4;
    b.PenStyle = 1 + rng() % 9;
    b.PenColor = 1 + rng() % 9;
    b.PenWidth = version >= 351 ? rng() % 20 : 0;
    b.Layer = rng() % 16;
    b.LayerGroup = rng() % 16;
  };
  auto fill = [&](EntityList& l, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      const unsigned k = rng() % 100;
      if (k < 80) {
        Line s;
        attrs(s);
        s.StartX = c(rng), s.StartY = c(rng), s.EndX = c(rng), s.EndY = c(rng);
        testing::Append(l, s);
      } else if (k < 88) {
        Arc e;
        attrs(e);
        e.CenterX = c(rng), e.CenterY = c(rng), e.Radius = 10, e.ArcAngle = 6.283185307179586;
        e.Flatness = 1, e.FullCircle = 1;
        testing::Append(l, e);
      } else if (k < 91) {
        Point t;
        attrs(t);
        t.PenStyle = 1;
        t.X = c(rng), t.Y = c(rng);
        testing::Append(l, t);
      } else if (k < 97) {
        Text m;
        attrs(m);
        m.StartX = c(rng), m.StartY = c(rng), m.SizeX = m.SizeY = 3.5;
        m.FontName = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";
        m.Content = "\x95\x94\x95\x69 " + std::to_string(i);
        testing::Append(l, m);
      } else if (k < 98) {
        Dimension u;
        attrs(u);
        attrs(u.MeasureLine);
        attrs(u.ValueText);
        u.MeasureLine.EndX = 100;
        u.ValueText.Content = "100";
        testing::Append(l, u);
      } else {
        Solid s;
        attrs(s);
        s.X2 = 1, s.Y3 = 1, s.X4 = 1, s.Y4 = 1;
        testing::Append(l, s);
      }
    }
  };
  fill(d, entities);
  for (size_t b = 0; b < blockDefs; ++b) {
    BlockDefinition def;
    attrs(def);
    def.Number = static_cast<uint32_t>(b + 1);
    def.Name = "block" + std::to_string(b);
    fill(def, 3 + rng() % 20);
    d.BlockDefinitions.Add(std::move(def));
  }
  d.BlockDefinitionCount = static_cast<int32_t>(blockDefs);
  return d;
}

bool Save(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// A header of the writer's version with 16 scales of 1.
void Header(testing::JwsWriter& w, int32_t version) {
  JwsDocument d;
  d.Signature = "JwsData";
  d.Version = version;
  d.LayerGroups.resize(16);
  for (auto& g : d.LayerGroups) g.Scale = 1;
  w.Header(d);
}

// Smallest block definition on disk with the narrow attribute block: class
// reference, attributes, Number, Referenced, Time, empty Name, count 0.
constexpr size_t kMinBlockDefBytes = 2 + 13 + 12 + 1 + 2;

std::vector<uint8_t> Hostile(size_t size) {
  testing::JwsWriter w(600);
  Header(w, 600);
  w.Count(0);
  w.Count(static_cast<uint32_t>((size - 1024) / kMinBlockDefBytes));
  std::vector<uint8_t> b = w.Bytes();
  b.resize(size, 0xAB);  // as a class tag, 0xABAB names no class
  return b;
}

// Dimensions of version 350 (narrow attributes, no SXF part) hold the most
// memory per byte of any entity: 143 bytes on disk, a whole record with its
// SXF lines and points in memory.
std::vector<uint8_t> Dimensions(size_t size) {
  testing::JwsWriter w(350);
  Header(w, 350);
  constexpr size_t kDimBytes = 2 + 13 + (13 + 32) + (13 + 68 + 1 + 1);
  const size_t n = (size - 1024) / kDimBytes;
  w.Count(static_cast<uint32_t>(n));
  Dimension u;
  u.MeasureLine.EndX = 100;
  u.ValueText.SizeX = u.ValueText.SizeY = 2.5;
  for (size_t i = 0; i < n; ++i) w.Entity(kKindDimension, u);
  w.Count(0);
  return w.Bytes();
}

// Empty block definitions: 30 bytes on disk each, a whole definition record
// with its empty lists in memory.
std::vector<uint8_t> EmptyDefinitions(size_t size) {
  testing::JwsWriter w(350);
  Header(w, 350);
  w.Count(0);
  const size_t n = (size - 1024) / kMinBlockDefBytes;
  w.Count(static_cast<uint32_t>(n));
  for (size_t i = 0; i < n; ++i) w.BlockDef(BlockDefinition{});
  return w.Bytes();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: %s many FOLDER [COUNT] | big FILE [ENTITIES] | hostile FILE [MB] |"
                 " dims FILE [MB] | emptydefs FILE [MB]\n",
                 argv[0]);
    return 2;
  }
  const std::string mode = argv[1];
  std::mt19937 rng(12345);
  const int32_t versions[] = {351, 420, 600};
  if (mode == "many") {
    const long count = argc > 3 ? std::atol(argv[3]) : 2000;
    std::filesystem::create_directories(argv[2]);
    for (long i = 0; i < count; ++i) {
      const size_t n = 5 + rng() % 296;
      JwsDocument d = Drawing(rng, versions[i % 3], n, i % 10 == 0 ? 2 : 0);
      char name[64];
      std::snprintf(name, sizeof name, "/part%05ld.jws", i);
      if (!Save(std::string(argv[2]) + name, testing::WriteJws(d))) return 1;
    }
    return 0;
  }
  if (mode == "big") {
    const long n = argc > 3 ? std::atol(argv[3]) : 2000000;
    JwsDocument d = Drawing(rng, 420, static_cast<size_t>(n), 20);
    return Save(argv[2], testing::WriteJws(d)) ? 0 : 1;
  }
  const size_t megabytes = argc > 3 ? static_cast<size_t>(std::atol(argv[3])) : 200;
  const size_t size = std::max<size_t>(megabytes, 1) << 20;
  if (mode == "hostile") return Save(argv[2], Hostile(size)) ? 0 : 1;
  if (mode == "dims") return Save(argv[2], Dimensions(size)) ? 0 : 1;
  if (mode == "emptydefs") return Save(argv[2], EmptyDefinitions(size)) ? 0 : 1;
  std::fprintf(stderr, "unknown mode %s\n", argv[1]);
  return 2;
}
