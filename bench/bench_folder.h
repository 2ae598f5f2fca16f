// The benchmarks' folder of parts: 500 drawings, half JWS figure files and
// half JWW drawings (versions 351 to 600), each of 200 to 400 entities: an
// outline, inner edges, holes and arcs, centre lines, a few dimensions and
// texts, at part sizes of 50 mm to 1 m. The same parts in every run, for
// the thumbnail benchmark and for the command-line ones (gen_bench_folder).
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_random.h"
#include "formats/jww.h"
#include "support/jws_writer.h"
#include "support/jww_fixtures.h"

namespace tenzu::bench {

constexpr int kParts = 500;

namespace parts_detail {

using namespace tenzu;

inline EntityAttributes Pen(Rng& r, uint8_t style = 1) {
  EntityAttributes a;
  a.PenStyle = style;
  a.PenColor = static_cast<uint16_t>(1 + r.Next() % 8);
  a.Layer = static_cast<uint16_t>(r.Next() % 4);
  return a;
}

inline void AddLine(EntityList& l, const EntityAttributes& pen, double x1, double y1, double x2, double y2) {
  Line e;
  static_cast<EntityAttributes&>(e) = pen;
  e.StartX = x1, e.StartY = y1, e.EndX = x2, e.EndY = y2;
  testing::Append(l, e);
}

// One part of `entities` entities in a box of `width` by `height` millimetres.
inline void DrawPart(EntityList& l, Rng& r, size_t entities, double width, double height) {
  const EntityAttributes outline = Pen(r), centre = Pen(r, 4);
  AddLine(l, outline, 0, 0, width, 0);
  AddLine(l, outline, width, 0, width, height);
  AddLine(l, outline, width, height, 0, height);
  AddLine(l, outline, 0, height, 0, 0);
  size_t count = 4;
  while (count < entities) {
    const uint64_t pick = r.Next() % 100;
    const double x = r.Uniform(0, width), y = r.Uniform(0, height);
    if (pick < 55) {  // an inner edge, mostly along the axes
      const bool across = r.Next() % 2;
      const double length = r.Uniform(5, (across ? width : height) / 2);
      AddLine(l, outline, x, y, across ? std::min(width, x + length) : x, across ? y : std::min(height, y + length));
      ++count;
    } else if (pick < 80) {  // a hole with its centre lines
      Arc e;
      static_cast<EntityAttributes&>(e) = outline;
      e.CenterX = x, e.CenterY = y, e.Radius = r.Uniform(2, std::min(width, height) / 10);
      e.ArcAngle = 2 * 3.141592653589793, e.Flatness = 1, e.FullCircle = 1;
      testing::Append(l, e);
      AddLine(l, centre, x - e.Radius * 1.3, y, x + e.Radius * 1.3, y);
      AddLine(l, centre, x, y - e.Radius * 1.3, x, y + e.Radius * 1.3);
      count += 3;
    } else if (pick < 90) {  // a rounded corner
      Arc e;
      static_cast<EntityAttributes&>(e) = outline;
      e.CenterX = x, e.CenterY = y, e.Radius = r.Uniform(3, 20);
      e.StartAngle = r.Uniform(0, 6.28), e.ArcAngle = 1.5707963267948966, e.Flatness = 1;
      testing::Append(l, e);
      ++count;
    } else if (pick < 96) {  // a text
      Text e;
      static_cast<EntityAttributes&>(e) = Pen(r);
      e.StartX = x, e.StartY = y, e.SizeX = e.SizeY = 3.5, e.EndX = x + 20, e.EndY = y;
      e.FontName = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";  // ＭＳ ゴシック
      e.Content = "\x95\x94\x95\x69 " + std::to_string(count);           // 部品 N
      testing::Append(l, e);
      ++count;
    } else {  // a dimension
      Dimension e;
      static_cast<EntityAttributes&>(e) = Pen(r);
      static_cast<EntityAttributes&>(e.MeasureLine) = e;
      e.MeasureLine.StartX = 0, e.MeasureLine.StartY = -10, e.MeasureLine.EndX = width, e.MeasureLine.EndY = -10;
      static_cast<EntityAttributes&>(e.ValueText) = e;
      e.ValueText.StartX = width / 2, e.ValueText.StartY = -9, e.ValueText.SizeX = e.ValueText.SizeY = 2.5;
      e.ValueText.FontName = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";
      e.ValueText.Content = std::to_string(static_cast<int>(width));
      e.ValueText.EndX = e.ValueText.StartX + 1.25 * static_cast<double>(e.ValueText.Content.size());
      e.ValueText.EndY = e.ValueText.StartY;
      testing::Append(l, e);
      ++count;
    }
  }
}

inline bool Save(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace parts_detail

// Writes the parts into `folder` (which must exist); returns their paths.
inline std::vector<std::string> WriteParts(const std::string& folder) {
  using namespace parts_detail;
  std::vector<std::string> paths;
  Rng r(400, 0x2545F4914F6CDD1Dull);
  const int32_t versions[] = {351, 420, 600};
  for (int i = 0; i < kParts; ++i) {
    const size_t entities = 200 + r.Next() % 201;
    const double width = r.Uniform(50, 1000), height = width * r.Uniform(0.3, 1.2);
    char name[32];
    const int32_t version = versions[i % 3];
    std::string path;
    if (i % 2 == 0) {
      std::snprintf(name, sizeof name, "/part%05d.jws", i);
      JwsDocument d;
      d.Signature = "JwsData";
      d.Version = version;
      d.LayerGroups.resize(16);
      for (auto& g : d.LayerGroups) g.Scale = 1;
      DrawPart(d, r, entities, width, height);
      path = folder + name;
      if (!Save(path, testing::WriteJws(d))) std::fprintf(stderr, "cannot write %s\n", path.c_str());
    } else {
      std::snprintf(name, sizeof name, "/part%05d.jww", i);
      JwwDocument j = testing::NewJwwDrawing();
      DrawPart(j, r, entities, width, height);
      path = folder + name;
      if (!WriteJwwFile(path, version, j)) std::fprintf(stderr, "cannot write %s\n", path.c_str());
    }
    paths.push_back(path);
  }
  return paths;
}

}  // namespace tenzu::bench
