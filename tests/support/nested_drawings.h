// Hostile drawings for the drawing's budget: JWS figures of about 5 KB
// whose block definitions nest 16 deep, each inserting the next four times
// (slightly moved and turned, at full size), the deepest holding one leaf:
// 4^15 (about a thousand million) leaves, all in view at once. A leaf is a
// line, an arc (a whole circle), a dimension in SXF mode (eight parts) or a
// text of 200 characters laid out much taller than its file-given extent.
// tests/data/hostile holds these bytes as files (bench/gen_nested_drawings
// writes them); drawing_test checks that they match.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "support/append.h"
#include "support/jws_writer.h"

namespace tenzu::testing {

// Walk, not among the files: an insertion naming no definition, which draws
// nothing and uses no memory but is walked 4^15 times (tests of cancelling).
enum class NestedLeaf { Line, Arc, Dimension, Text, Walk };

inline constexpr std::array<NestedLeaf, 4> kNestedLeaves{NestedLeaf::Line, NestedLeaf::Arc, NestedLeaf::Dimension,
                                                         NestedLeaf::Text};
inline constexpr int kNestedDepth = 16;  // block definitions, one inside the other
inline constexpr int kNestedCopies = 4;  // insertions of the next definition in each
inline constexpr size_t kNestedTextLength = 200;

// The file's name in tests/data/hostile.
inline std::string NestedFileName(NestedLeaf leaf) {
  switch (leaf) {
    case NestedLeaf::Line: return "nested-line.jws";
    case NestedLeaf::Arc: return "nested-arc.jws";
    case NestedLeaf::Dimension: return "nested-dimension.jws";
    case NestedLeaf::Text: return "nested-text.jws";
    case NestedLeaf::Walk: return "nested-walk.jws";
  }
  return "";
}

inline JwsDocument NestedDrawing(NestedLeaf leaf) {
  auto attrs = [](EntityAttributes& b, uint8_t style = 1) {
    b.PenStyle = style;
    b.PenColor = 2;
  };
  auto line = [&](double x1, double y1, double x2, double y2) {
    Line s;
    attrs(s);
    s.StartX = x1, s.StartY = y1, s.EndX = x2, s.EndY = y2;
    return s;
  };
  auto text = [&](std::string content, double x, double y, double w, double h) {
    Text t;
    attrs(t);
    t.StartX = x, t.StartY = y, t.EndX = x + 20, t.EndY = y;
    t.TextKind = 1;
    t.SizeX = w, t.SizeY = h, t.Spacing = 0.5;
    t.FontName = "MS Gothic";
    t.Content = std::move(content);
    return t;
  };

  JwsDocument d;
  d.Signature = "JwsData";
  d.Version = 600;
  d.LayerGroups.resize(16);
  for (auto& g : d.LayerGroups) g.Scale = 1;
  for (int n = 1; n <= kNestedDepth; ++n) {
    BlockDefinition def;
    def.Number = static_cast<uint32_t>(n);
    def.Name = "n" + std::to_string(n);
    if (n < kNestedDepth) {
      for (int k = 0; k < kNestedCopies; ++k) {
        BlockInsert r;
        attrs(r);
        r.X = k * 0.5, r.Y = k * 0.25, r.ScaleX = 1, r.ScaleY = 1, r.Angle = k * 0.05;
        r.BlockNumber = static_cast<uint32_t>(n + 1);
        Append(def, r);
      }
    } else {
      switch (leaf) {
        case NestedLeaf::Line: Append(def, line(0, 0, 100, 40)); break;
        case NestedLeaf::Arc: {
          Arc a;
          attrs(a);
          a.CenterX = 50, a.CenterY = 20, a.Radius = 50, a.ArcAngle = 6.283185307179586, a.Flatness = 1;
          a.FullCircle = 1;
          Append(def, a);
          break;
        }
        case NestedLeaf::Dimension: {
          Dimension u;
          attrs(u);
          u.MeasureLine = line(0, 0, 100, 0);
          u.ValueText = text("100", 45, 1, 8, 8);
          DimensionSxf& sxf = u.Sxf.Emplace();
          sxf.Mode = 1;
          sxf.Line1 = line(0, -10, 0, 0);
          sxf.Line2 = line(100, -10, 100, 0);
          for (Point* p : {&sxf.Point1, &sxf.Point2, &sxf.Point3, &sxf.Point4}) {
            attrs(*p, 100);
            p->Code = 2;
            p->Scale = 1;
          }
          sxf.Point2.X = 100;
          sxf.Point3.Y = -10;
          sxf.Point4.X = 100, sxf.Point4.Y = -10;
          Append(def, u);
          break;
        }
        case NestedLeaf::Text: Append(def, text(std::string(kNestedTextLength, 'M'), 0, 0, 4, 40)); break;
        case NestedLeaf::Walk: {
          BlockInsert r;
          attrs(r);
          r.ScaleX = 1, r.ScaleY = 1, r.BlockNumber = 999;
          Append(def, r);
          break;
        }
      }
    }
    d.BlockDefinitions.Add(std::move(def));
  }
  d.BlockDefinitionCount = kNestedDepth;
  BlockInsert top;
  attrs(top);
  top.ScaleX = 1, top.ScaleY = 1, top.BlockNumber = 1;
  Append(d, top);
  return d;
}

inline std::vector<uint8_t> NestedDrawingBytes(NestedLeaf leaf) { return WriteJws(NestedDrawing(leaf)); }

}  // namespace tenzu::testing
