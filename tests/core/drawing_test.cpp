// The drawing built for display: every kind of primitive on small documents
// whose geometry is known, colours and line types from the header tables,
// hidden layers, expanded blocks with their limits, and the real files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>

#include "drawing/drawing.h"
#include "formats/jws.h"
#include "formats/jww.h"
#include "support/jww_fixtures.h"
#include "support/nested_drawings.h"

namespace tenzu {
namespace {

using testing::Append;
using testing::MakeLine;
using testing::NewJwwDrawing;

constexpr double kPi = std::numbers::pi;
constexpr double kEps = 1e-9;

#define EXPECT_NEAR_POINT(p, X, Y) \
  do {                             \
    EXPECT_NEAR((p).x, (X), kEps); \
    EXPECT_NEAR((p).y, (Y), kEps); \
  } while (0)

EntityAttributes On(uint16_t group, uint16_t layer, uint16_t color = 2, uint8_t style = 1) {
  EntityAttributes b = testing::Attr(style, color);
  b.LayerGroup = group;
  b.Layer = layer;
  return b;
}

Arc MakeArc(double cx, double cy, double r, double start, double sweep, EntityAttributes b = On(0, 0)) {
  Arc a;
  static_cast<EntityAttributes&>(a) = b;
  a.CenterX = cx;
  a.CenterY = cy;
  a.Radius = r;
  a.StartAngle = start;
  a.ArcAngle = sweep;
  a.Flatness = 1;
  return a;
}

BlockInsert Insert(uint32_t number, double x, double y, double sx, double sy, double angle,
                   EntityAttributes b = On(0, 0)) {
  BlockInsert r;
  static_cast<EntityAttributes&>(r) = b;
  r.X = x;
  r.Y = y;
  r.ScaleX = sx;
  r.ScaleY = sy;
  r.Angle = angle;
  r.BlockNumber = number;
  return r;
}

BlockDefinition Definition(uint32_t number) {
  BlockDefinition d;
  d.Number = number;
  d.Name = "block-" + std::to_string(number);
  return d;
}

void AddDefinition(JwwDocument& j, BlockDefinition d) {
  j.BlockDefinitions.Add(std::move(d));
  j.BlockDefinitionCount = static_cast<int32_t>(j.BlockDefinitions.Size());
}

TEST(Drawing, HiddenLayersAndGroupsAreNotDrawn) {
  struct Case {
    uint32_t groupState, layerState;
    bool drawn;
  };
  const Case cases[] = {{2, 2, true}, {3, 1, true}, {1, 3, true}, {0, 2, false}, {2, 0, false}, {0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.groupState) + "/" + std::to_string(c.layerState));
    JwwDocument j = NewJwwDrawing();
    j.LayerGroups[3].State = c.groupState;
    j.Layers[3 * 16 + 5].State = c.layerState;
    Append(j, MakeLine(0, 0, 1, 1, On(3, 5)));
    Append(j, MakeLine(5, 5, 6, 6, On(3, 6)));  // same group, another layer
    Append(j, MakeLine(7, 7, 8, 8, On(4, 5)));  // another group, the same layer number
    const Drawing d = BuildDrawing(j);
    EXPECT_EQ(d.segments.size(), c.drawn ? 3u : (c.groupState == 0 ? 1u : 2u));
    EXPECT_EQ(d.bounds.minX, c.drawn ? 0.0 : (c.groupState == 0 ? 7.0 : 5.0));
  }
}

// Colour numbers look up the pens (1-9) and the extended colours (101-356);
// others are drawn as colour 2. Widths come with them.
TEST(Drawing, ColoursAndWidthsComeFromTheHeaderTables) {
  JwwDocument j = NewJwwDrawing();
  for (size_t k = 0; k < j.Pens.size(); ++k) {
    j.Pens[k].Color = 0x010000u * static_cast<uint32_t>(k + 1);
    j.Pens[k].LineWidth = 0.1 * static_cast<double>(k + 1);
  }
  j.ExtendedColors[7].Color = 0x123456;
  j.ExtendedColors[7].LineWidth = 0.35;
  j.ExtendedColors[256].Color = 0x654321;
  struct Case {
    uint16_t number;
    uint32_t color;
    float width;
  };
  const Case cases[] = {{1, 0x020000, 0.2f}, {9, 0x0A0000, 1.0f},  {107, 0x123456, 0.35f}, {356, 0x654321, 0.18f},
                        {0, 0x030000, 0.3f}, {10, 0x030000, 0.3f}, {100, 0x030000, 0.3f},  {357, 0x030000, 0.3f}};
  for (const Case& c : cases) Append(j, MakeLine(0, 0, 1, 0, On(0, 0, c.number)));
  const Drawing d = BuildDrawing(j);
  ASSERT_EQ(d.segments.size(), std::size(cases));
  for (size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].number);
    EXPECT_EQ(d.segments[k].stroke.color, cases[k].color);
    EXPECT_FLOAT_EQ(d.segments[k].stroke.widthMm, cases[k].width);
    EXPECT_EQ(d.segments[k].stroke.colorNumber, cases[k].number);
  }
  EXPECT_EQ(d.background, 0x010000u);
}

// Line types of a new drawing: bit patterns as dash and gap runs, extended
// types with segments in millimetres, unknown numbers continuous.
TEST(Drawing, LineTypesOfANewDrawing) {
  JwwDocument j = NewJwwDrawing();
  Append(j, MakeLine(0, 0, 1, 0, On(0, 0, 2, 7)));
  const Drawing d = BuildDrawing(j);
  ASSERT_EQ(d.segments.size(), 1u);
  EXPECT_EQ(d.segments[0].stroke.lineType, 7);
  using U = LinePattern::Unit;
  struct Case {
    int number;
    std::vector<float> dashes;
    U unit;
  };
  const Case cases[] = {
      {1, {}, U::PatternBits},
      {2, {2, 2}, U::PatternBits},         // 0x99999999, 4 bits: 1001
      {4, {6, 2}, U::PatternBits},         // 0xE7E7E7E7, 8 bits: 11100111
      {5, {2, 2, 10, 2}, U::PatternBits},  // 0xF99FF99F, 16 bits: 1111100110011111
      {9, {1, 3}, U::PatternBits},         // 0x22222222, 4 bits: 0010
      {31, {}, U::PatternBits},            // extended "continuous": all ones
      {32, {6.0f, 1.5f}, U::Millimetres},  // extended "dashed"
      {35, {12.0f, 1.5f, 0.25f, 1.5f, 0.25f, 1.5f}, U::Millimetres},
      {0, {}, U::PatternBits},
      {63, {}, U::PatternBits},
      {255, {}, U::PatternBits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(d.lineTypes[static_cast<size_t>(c.number)].dashes, c.dashes);
    EXPECT_EQ(d.lineTypes[static_cast<size_t>(c.number)].unit, c.unit);
  }
}

// Arcs keep their ellipse; their ends and the box follow from it.
TEST(Drawing, ArcsTheirEndsAndTheirBox) {
  struct Case {
    const char* what;
    Arc arc;
    PaperPoint start, end;
    PaperBox box;
  };
  Arc ellipse = MakeArc(0, 0, 4, 0, 2 * kPi);
  ellipse.Flatness = 0.5;
  ellipse.TiltAngle = kPi / 2;
  ellipse.FullCircle = 1;
  Arc tiltedQuarter = MakeArc(0, 0, 2, 0, kPi / 2);
  tiltedQuarter.TiltAngle = kPi / 2;
  const Case cases[] = {
      {"quarter, counter-clockwise", MakeArc(10, 20, 5, 0, kPi / 2), {15, 20}, {10, 25}, {10, 20, 15, 25, false}},
      {"quarter, clockwise", MakeArc(10, 20, 5, kPi / 2, -kPi / 2), {10, 25}, {15, 20}, {10, 20, 15, 25, false}},
      {"half through the top", MakeArc(0, 0, 1, 0, kPi), {1, 0}, {-1, 0}, {-1, 0, 1, 1, false}},
      {"upright ellipse", ellipse, {0, 4}, {0, 4}, {-2, -4, 2, 4, false}},
      {"quarter turned by its tilt", tiltedQuarter, {0, 2}, {-2, 0}, {-2, 0, 0, 2, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JwwDocument j = NewJwwDrawing();
    Append(j, c.arc);
    const Drawing d = BuildDrawing(j);
    ASSERT_EQ(d.arcs.size(), 1u);
    const DrawnArc& a = d.arcs[0];
    EXPECT_EQ(a.radius, c.arc.Radius);
    EXPECT_EQ(a.flatness, c.arc.Flatness);
    EXPECT_EQ(a.fullCircle, c.arc.FullCircle != 0);
    EXPECT_NEAR_POINT(ArcStart(a), c.start.x, c.start.y);
    EXPECT_NEAR_POINT(ArcEnd(a), c.end.x, c.end.y);
    EXPECT_FALSE(d.bounds.empty);
    EXPECT_NEAR(d.bounds.minX, c.box.minX, kEps);
    EXPECT_NEAR(d.bounds.minY, c.box.minY, kEps);
    EXPECT_NEAR(d.bounds.maxX, c.box.maxX, kEps);
    EXPECT_NEAR(d.bounds.maxY, c.box.maxY, kEps);
  }
}

TEST(Drawing, PointsTemporaryLeftOutMarksCarried) {
  JwwDocument j = NewJwwDrawing();
  Point plain;
  static_cast<EntityAttributes&>(plain) = On(0, 0, 3);
  plain.X = 1, plain.Y = 2;
  Point temporary = plain;
  temporary.X = 100;
  temporary.Temporary = 1;
  Point mark = plain;
  mark.PenStyle = kPointWithCodeStyle;
  mark.X = -4;
  mark.Code = 7;
  mark.Angle = 0.5;
  mark.Scale = 2.5;
  Append(j, plain);
  Append(j, temporary);
  Append(j, mark);
  const Drawing d = BuildDrawing(j);
  ASSERT_EQ(d.points.size(), 2u);
  EXPECT_FALSE(d.points[0].marked);
  EXPECT_EQ(d.points[0].at, (PaperPoint{1, 2}));
  EXPECT_TRUE(d.points[1].marked);
  EXPECT_EQ(d.points[1].code, 7u);
  EXPECT_EQ(d.points[1].angle, 0.5);
  EXPECT_EQ(d.points[1].scale, 2.5);
  EXPECT_EQ(d.bounds, (PaperBox{-4, 2, 1, 2, false}));
}

TEST(Drawing, TextsKeepTheirBytesAndGetUtf8) {
  JwwDocument j = NewJwwDrawing();
  Text t = testing::MakeText("\x95\xbd\x96\xca 1:100", On(0, 0, 4));  // "平面 1:100"
  t.FontName = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";   // "ＭＳ ゴシック"
  t.StartX = 10, t.StartY = 20, t.EndX = 10, t.EndY = 33;
  t.SizeX = 2.5, t.SizeY = 3.5, t.Spacing = 0.5, t.Angle = 90;
  t.TextKind = 3;
  Append(j, t);
  const Drawing d = BuildDrawing(j);
  ASSERT_EQ(d.texts.size(), 1u);
  const DrawnText& dt = d.texts[0];
  EXPECT_EQ(dt.origin, (PaperPoint{10, 20}));
  EXPECT_EQ(dt.end, (PaperPoint{10, 33}));
  EXPECT_EQ(dt.width, 2.5);
  EXPECT_EQ(dt.height, 3.5);
  EXPECT_EQ(dt.spacing, 0.5);
  EXPECT_NEAR(dt.angle, kPi / 2, kEps);
  EXPECT_EQ(dt.textKind, 3u);
  EXPECT_EQ(dt.stroke.colorNumber, 4);
  ASSERT_EQ(dt.content, 0u);
  ASSERT_EQ(d.textContents.size(), 1u);
  EXPECT_EQ(d.textContents[0].text, t.Content);
  EXPECT_EQ(d.textContents[0].textUtf8, "平面 1:100");
  EXPECT_EQ(d.textContents[0].fontName, t.FontName);
  EXPECT_EQ(d.textContents[0].fontNameUtf8, "ＭＳ ゴシック");
  // Upright along the y axis: the characters stand to the left of the baseline.
  EXPECT_NEAR(d.bounds.minX, 10 - 3.5, kEps);
  EXPECT_NEAR(d.bounds.maxX, 10, kEps);
  EXPECT_NEAR(d.bounds.minY, 20, kEps);
  EXPECT_NEAR(d.bounds.maxY, 33, kEps);
}

// The drawing's box holds only what is drawn. Recent Jw_cad versions keep
// their print settings as texts such as "Printer_Orientation = 0", with a
// size but no length, far below the drawing; such texts, and texts with no
// characters, draw nothing and stay out of the box that fit, thumbnails and
// pictures frame.
TEST(Drawing, TextsThatDrawNothingStayOutOfTheBox) {
  struct Case {
    const char* what;
    std::string content;
    double x, y, endX, endY, width, height;
    bool inBox;
  };
  const Case cases[] = {
      {"a settings text as real files hold it", "Printer_Orientation = 0", 0, -1000, 0, -1000, 3, 3, false},
      {"no size, no length", "Printer_Orientation = 0", 0, -1000, 0, -1000, 0, 0, false},
      {"no width, no length", "Printer_Orientation = 0", 0, -1000, 0, -1000, 0, 3.5, false},
      {"no height, no length", "Printer_Orientation = 0", 0, -1000, 0, -1000, 3.5, 0, false},
      {"no characters", "", 500, 500, 520, 500, 3, 3, false},
      {"no height but a length: drawn as its baseline", "x", 0, -1000, 30, -1000, 0, 0, true},
      {"a size and a length: its characters are drawn", "x", 0, -1000, 1.5, -1000, 3, 3, true},
  };
  for (const Case& c : cases) {
    JwwDocument j = NewJwwDrawing();
    Append(j, MakeLine(0, 0, 100, 50, On(0, 0)));
    Text t = testing::MakeText(c.content, On(0, 0));
    t.StartX = c.x, t.StartY = c.y, t.EndX = c.endX, t.EndY = c.endY;
    t.SizeX = c.width, t.SizeY = c.height;
    Append(j, t);
    const Drawing d = BuildDrawing(j);
    ASSERT_EQ(d.texts.size(), 1u) << c.what;
    EXPECT_EQ(DrawsNothing(d.texts[0], d.textContents[d.texts[0].content]), !c.inBox) << c.what;
    if (c.inBox)
      EXPECT_EQ(d.bounds.minY, c.y) << c.what;
    else
      EXPECT_EQ(d.bounds, (PaperBox{0, 0, 100, 50, false})) << c.what;
  }
}

Dimension MakeDimension() {
  Dimension u;
  static_cast<EntityAttributes&>(u) = On(0, 0);
  u.MeasureLine = MakeLine(0, 0, 100, 0, On(0, 0, 1));
  u.ValueText = testing::MakeText("100", On(0, 0, 1));
  DimensionSxf& sxf = u.Sxf.Emplace();
  sxf.Mode = 1;
  sxf.Line1 = MakeLine(0, -5, 0, 0, On(0, 0, 3));
  sxf.Line2 = MakeLine(100, -5, 100, 0, On(0, 0, 3));
  for (Point* p : {&sxf.Point1, &sxf.Point2, &sxf.Point3, &sxf.Point4}) {
    static_cast<EntityAttributes&>(*p) = On(0, 0, 3, kPointWithCodeStyle);
    p->Code = 2;
    p->Scale = 1;
  }
  sxf.Point2.X = 100;
  sxf.Point3.Temporary = 1;
  sxf.Point4.Temporary = 1;
  return u;
}

// A dimension draws its line and value; from version 420, in SXF mode, its
// extension lines and its points too.
TEST(Drawing, DimensionsWithTheirSxfPartFrom420) {
  struct Case {
    int32_t version;
    int sxfMode;  // -1: no SXF part held
    size_t segments, points;
  };
  const Case cases[] = {{420, 1, 3, 2}, {600, 2, 3, 2}, {420, 0, 1, 0}, {351, 1, 1, 0}, {600, -1, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + " mode " + std::to_string(c.sxfMode));
    JwwDocument j = NewJwwDrawing();
    j.Header.Version = c.version;
    Dimension u = MakeDimension();
    if (c.sxfMode < 0) {
      u.Sxf.Reset();
    } else {
      u.Sxf->Mode = static_cast<uint16_t>(c.sxfMode);
    }
    Append(j, u);
    const Drawing d = BuildDrawing(j);
    ASSERT_EQ(d.segments.size(), c.segments);
    EXPECT_EQ(d.segments[0].to, (PaperPoint{100, 0}));
    EXPECT_EQ(d.texts.size(), 1u);
    EXPECT_EQ(d.points.size(), c.points);
    EXPECT_EQ(d.bounds.minY, c.segments > 1 ? -5.0 : 0.0);
    if (c.segments > 1) {
      EXPECT_EQ(d.segments[2].from, (PaperPoint{100, -5}));
      EXPECT_EQ(d.segments[2].stroke.colorNumber, 3);
      EXPECT_TRUE(d.points[1].marked);
      EXPECT_EQ(d.points[1].at, (PaperPoint{100, 0}));
    }
  }
}

TEST(Drawing, SolidsWithTheirOwnOrTheirPensColour) {
  JwwDocument j = NewJwwDrawing();
  for (uint16_t color : {kSolidWithColor, uint16_t{6}}) {
    Solid s;
    static_cast<EntityAttributes&>(s) = On(0, 0, color);
    s.X1 = 0, s.Y1 = 0, s.X2 = 4, s.Y2 = 0, s.X3 = 4, s.Y3 = 3, s.X4 = 0, s.Y4 = 3;
    s.SolidColor = 0x00336699;
    Append(j, s);
  }
  const Drawing d = BuildDrawing(j);
  ASSERT_EQ(d.solids.size(), 2u);
  EXPECT_EQ(d.solids[0].color, 0x00336699u);
  EXPECT_EQ(d.solids[1].color, j.Pens[6].Color);
  EXPECT_NE(d.solids[1].color, 0x00336699u);
  EXPECT_EQ(d.solids[0].corners[2], (PaperPoint{4, 3}));
  EXPECT_EQ(d.bounds, (PaperBox{0, 0, 4, 3, false}));
}

// A block turned by 90 degrees and scaled by (2, 3): its line, point and
// text land where the placement puts them.
TEST(Drawing, RotatedAndScaledBlock) {
  JwwDocument j = NewJwwDrawing();
  BlockDefinition def = Definition(5);
  Append(def, MakeLine(0, 0, 1, 0, On(0, 0, 1)));
  Point p;
  static_cast<EntityAttributes&>(p) = On(0, 0, 1, kPointWithCodeStyle);
  p.X = 1, p.Y = 1;
  p.Code = 4, p.Angle = 0, p.Scale = 1;
  Append(def, p);
  Text t = testing::MakeText("W", On(0, 0, 1));
  t.StartX = 0, t.StartY = 0, t.EndX = 1, t.EndY = 0;
  t.SizeX = 1, t.SizeY = 1, t.Spacing = 0.5, t.Angle = 0;
  Append(def, t);
  AddDefinition(j, def);
  Append(j, Insert(5, 10, 10, 2, 3, kPi / 2));
  const Drawing d = BuildDrawing(j);
  ASSERT_EQ(d.segments.size(), 1u);
  EXPECT_NEAR_POINT(d.segments[0].from, 10, 10);
  EXPECT_NEAR_POINT(d.segments[0].to, 10, 12);
  ASSERT_EQ(d.points.size(), 1u);
  EXPECT_NEAR_POINT(d.points[0].at, 7, 12);  // (1, 1) scaled (2, 3), turned: (-3, 2)
  EXPECT_NEAR(d.points[0].angle, kPi / 2, kEps);
  EXPECT_NEAR(d.points[0].scale, std::sqrt(6.0), kEps);
  ASSERT_EQ(d.texts.size(), 1u);
  EXPECT_NEAR(d.texts[0].angle, kPi / 2, kEps);
  EXPECT_NEAR(d.texts[0].width, 2, kEps);
  EXPECT_NEAR(d.texts[0].spacing, 1, kEps);
  EXPECT_NEAR(d.texts[0].height, 3, kEps);
  EXPECT_NEAR_POINT(d.texts[0].end, 10, 12);
  ASSERT_EQ(d.textContents.size(), 1u);
  EXPECT_EQ(d.textContents[0].textUtf8, "W");
  EXPECT_EQ(d.textContents[0].fontNameUtf8, "MS Gothic");
  EXPECT_NEAR(d.bounds.minX, 7, kEps);
  EXPECT_NEAR(d.bounds.maxX, 10, kEps);
  EXPECT_NEAR(d.bounds.minY, 10, kEps);
  EXPECT_NEAR(d.bounds.maxY, 12, kEps);
}

// An arc under a placement that scales unevenly, turns or mirrors: every
// place along it is the placed place of the arc in the block.
TEST(Drawing, ArcsUnderPlacementsStayOnTheirPlacedEllipse) {
  struct Case {
    const char* what;
    double sx, sy, angle;
    double flatness, tilt;
  };
  const Case cases[] = {
      {"uneven scale", 2, 1, 0, 1, 0},          {"turn and scale", 1.5, 0.5, 0.7, 1, 0},
      {"tilted ellipse", 1, 3, -1.2, 0.4, 0.9}, {"mirrored", -1, 1, 0.3, 0.6, 0.2},
      {"mirrored both", -2, -1, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Arc arc = MakeArc(1, 2, 3, 0.4, 2.1);
    arc.Flatness = c.flatness;
    arc.TiltAngle = c.tilt;
    JwwDocument j = NewJwwDrawing();
    BlockDefinition def = Definition(1);
    Append(def, arc);
    AddDefinition(j, def);
    Append(j, Insert(1, 5, -7, c.sx, c.sy, c.angle));
    const Drawing d = BuildDrawing(j);
    ASSERT_EQ(d.arcs.size(), 1u);
    const DrawnArc& placed = d.arcs[0];
    DrawnArc local;
    local.center = {arc.CenterX, arc.CenterY};
    local.radius = arc.Radius, local.flatness = arc.Flatness, local.tilt = arc.TiltAngle;
    local.start = arc.StartAngle, local.sweep = arc.ArcAngle;
    auto place = [&](PaperPoint q) {
      const double x = q.x * c.sx, y = q.y * c.sy;
      return PaperPoint{5 + x * std::cos(c.angle) - y * std::sin(c.angle),
                        -7 + x * std::sin(c.angle) + y * std::cos(c.angle)};
    };
    EXPECT_LE(placed.flatness, 1.0);
    for (double f : {0.0, 0.25, 0.5, 1.0}) {
      const PaperPoint want = place(PointOnArc(local, local.start + f * local.sweep));
      const PaperPoint got = PointOnArc(placed, placed.start + f * placed.sweep);
      EXPECT_NEAR(got.x, want.x, 1e-9) << f;
      EXPECT_NEAR(got.y, want.y, 1e-9) << f;
      EXPECT_GE(want.x, d.bounds.minX - 1e-9);
      EXPECT_LE(want.x, d.bounds.maxX + 1e-9);
    }
  }
}

// Blocks inside blocks place their contents through every level; a block is
// one entity of the layer it is inserted on.
TEST(Drawing, NestedBlocksAndTheLayerOfTheInsertion) {
  JwwDocument j = NewJwwDrawing();
  j.Layers[0 * 16 + 9].State = 0;  // layer 9 of group 0 hidden
  BlockDefinition inner = Definition(1);
  Append(inner, MakeLine(0, 0, 1, 0, On(0, 9)));  // defined on the hidden layer
  BlockDefinition outer = Definition(2);
  Append(outer, Insert(1, 5, 0, 1, 1, 0));
  AddDefinition(j, inner);
  AddDefinition(j, outer);
  Append(j, Insert(2, 0, 0, 1, 1, kPi / 2));        // shown: on layer 0
  Append(j, Insert(2, 50, 50, 1, 1, 0, On(0, 9)));  // hidden with its layer
  Append(j, Insert(77, 0, 0, 1, 1, 0));             // names no definition
  const Drawing d = BuildDrawing(j);
  ASSERT_EQ(d.segments.size(), 1u);
  EXPECT_NEAR_POINT(d.segments[0].from, 0, 5);
  EXPECT_NEAR_POINT(d.segments[0].to, 0, 6);
  EXPECT_EQ(d.insertionsUndefined, 1u);
  EXPECT_EQ(d.insertionsTooDeep, 0u);
  EXPECT_FALSE(d.shownInPart);
}

// A definition that inserts itself: the depth limit stops it, and the
// budget stops one that doubles at every level; the top-level
// entities are all drawn still, and the texts of a block are held once.
TEST(Drawing, BlockLoopsStopAtTheLimits) {
  JwwDocument j = NewJwwDrawing();
  BlockDefinition self = Definition(1);
  Append(self, MakeLine(0, 0, 1, 0));
  Append(self, testing::MakeText("loop"));
  Append(self, Insert(1, 1, 0, 1, 1, 0));
  AddDefinition(j, self);
  Append(j, Insert(1, 0, 0, 1, 1, 0));
  Append(j, MakeLine(-10, -10, -9, -9));

  DrawingLimits limits;
  limits.maxBlockDepth = 4;
  const Drawing d = BuildDrawing(j, limits);
  EXPECT_EQ(d.segments.size(), 5u);  // four levels of the block, and the top-level line
  EXPECT_NEAR_POINT(d.segments[3].from, 3, 0);
  EXPECT_EQ(d.insertionsTooDeep, 1u);
  EXPECT_FALSE(d.shownInPart);
  EXPECT_EQ(d.texts.size(), 4u);
  EXPECT_EQ(d.textContents.size(), 1u);

  // Two insertions of itself per level: 2^16 levels' worth unless cut.
  JwwDocument twice = NewJwwDrawing();
  BlockDefinition doubling = Definition(1);
  Append(doubling, MakeLine(0, 0, 1, 0));
  Append(doubling, Insert(1, 1, 0, 1, 1, 0));
  Append(doubling, Insert(1, 0, 1, 1, 1, 0));
  AddDefinition(twice, doubling);
  Append(twice, Insert(1, 0, 0, 1, 1, 0));
  Append(twice, MakeLine(-10, -10, -9, -9));
  limits.maxBlockDepth = 40;
  limits.maxParts = 1000;
  const Drawing cut = BuildDrawing(twice, limits);
  EXPECT_TRUE(cut.shownInPart);
  EXPECT_LE(cut.segments.size(), 1000u + 1);
  EXPECT_GT(cut.segments.size(), 300u);
  EXPECT_EQ(cut.segments.back().from, (PaperPoint{-10, -10}));
}

// A figure draws with the tables it is given, and its own version decides
// whether dimensions carry their SXF part.
TEST(Drawing, FiguresDrawWithTheTablesGiven) {
  JwsDocument jws;
  jws.Version = 420;
  jws.LayerGroups.resize(16);
  Append(jws, MakeLine(0, 0, 3, 4, On(2, 2, 5)));
  Append(jws, MakeDimension());
  JwwDocument tables = NewJwwDrawing();
  Drawing d = BuildDrawing(jws, tables);
  EXPECT_EQ(d.segments.size(), 4u);
  EXPECT_EQ(d.segments[0].stroke.color, tables.Pens[5].Color);
  tables.Layers[2 * 16 + 2].State = 0;
  tables.Pens[1].Color = 0xABCDEF;
  d = BuildDrawing(jws, tables);
  ASSERT_EQ(d.segments.size(), 3u);
  EXPECT_EQ(d.segments[0].stroke.color, 0xABCDEFu);
  jws.Version = 351;
  EXPECT_EQ(BuildDrawing(jws, tables).segments.size(), 1u);
}

TEST(Drawing, BoxLeavesOutPlacesThatAreNotNumbers) {
  PaperBox box;
  EXPECT_TRUE(box.empty);
  box.Add({std::nan(""), 1});
  box.Add({1, INFINITY});
  EXPECT_TRUE(box.empty);
  box.Add({2, -3});
  box.Add({-1, 5});
  EXPECT_EQ(box, (PaperBox{-1, -3, 2, 5, false}));
}

// The budget counts the work a drawing causes, not its entities: an arc
// is kArcParts, a text kGlyphParts for each character and kTextParts more
// (each time it is drawn, though its string is held once), a dimension its
// parts, and an insertion that draws nothing one part still.
TEST(Drawing, TheBudgetCountsPartsOfEveryKind) {
  JwwDocument j = NewJwwDrawing();
  BlockDefinition def = Definition(1);
  Append(def, MakeLine(0, 0, 1, 0));
  Append(def, MakeArc(0, 0, 1, 0, 1));
  Append(def, testing::MakeText(std::string(50, 'x')));
  Append(def, MakeDimension());
  Append(def, Insert(99, 0, 0, 1, 1, 0));  // names no definition
  AddDefinition(j, def);
  Append(j, Insert(1, 0, 0, 1, 1, 0));
  Append(j, Insert(1, 5, 0, 1, 1, 0));
  const size_t glyph = DrawingLimits::kGlyphParts;
  const size_t dimension = 1 + (DrawingLimits::kTextParts + 3 * glyph) + 2 + 4 * DrawingLimits::kMarkedPointParts;
  const size_t perInsertion = 1 + DrawingLimits::kArcParts + (DrawingLimits::kTextParts + 50 * glyph) + dimension + 1;
  const Drawing d = BuildDrawing(j);
  EXPECT_EQ(d.parts, 2 * (1 + perInsertion));
  EXPECT_FALSE(d.shownInPart);
  EXPECT_EQ(d.textContents.size(), 2u);  // the block's text and the dimension's value, once each

  // Two parts short: the second insertion's contents stop where the budget
  // ends, before its dimension (a record fits whole or not at all).
  DrawingLimits limits;
  limits.maxParts = 2 * perInsertion;
  const Drawing cut = BuildDrawing(j, limits);
  EXPECT_TRUE(cut.shownInPart);
  EXPECT_LE(cut.parts, limits.maxParts + 2);  // the top-level insertions are counted, never cut
  EXPECT_EQ(cut.segments.size(), d.segments.size() - 3);
  EXPECT_EQ(cut.texts.size(), d.texts.size() - 1);
  EXPECT_EQ(cut.insertionsUndefined, 1u);
}

// Blocks nested 16 deep, each inserting the next four times, have 4^15
// leaves: the drawing stops at the budget and is shown in part, whatever
// the leaf. The files in tests/data/hostile are these drawings.
TEST(Drawing, NestedBlocksStopAtTheBudget) {
  const JwwDocument tables = NewJwwDrawing();
  for (const testing::NestedLeaf leaf : testing::kNestedLeaves) {
    const std::string name = testing::NestedFileName(leaf);
    SCOPED_TRACE(name);
    const std::vector<uint8_t> bytes = testing::NestedDrawingBytes(leaf);
    EXPECT_LT(bytes.size(), 8000u);
    std::ifstream file(std::string(TENZU_TEST_DATA) + "/hostile/" + name, std::ios::binary);
    const std::vector<uint8_t> kept{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_EQ(kept, bytes) << "tests/data/hostile is written by bench/gen_nested_drawings";
    JwsDocument jws;
    std::string error;
    ASSERT_TRUE(ParseJws(bytes, jws, &error)) << error;
    const Drawing d = BuildDrawing(jws, tables);
    EXPECT_TRUE(d.shownInPart);
    EXPECT_FALSE(d.cancelled);
    EXPECT_EQ(d.insertionsTooDeep, 0u);
    EXPECT_LE(d.parts, DrawingLimits::kDefaultParts);
    EXPECT_GT(d.parts, DrawingLimits::kDefaultParts - 1000);
    size_t glyphs = 0;
    for (const DrawnText& t : d.texts) glyphs += d.textContents[t.content].text.size();
    const size_t drawn = d.segments.size() + d.arcs.size() * DrawingLimits::kArcParts +
                         glyphs * DrawingLimits::kGlyphParts + d.points.size();
    EXPECT_LE(drawn, DrawingLimits::kDefaultParts);
    EXPECT_GT(drawn, DrawingLimits::kDefaultParts / 3);
    EXPECT_LE(d.textContents.size(), 2u);
  }
}

// A build asked to stop stops within a few thousand parts, marked cancelled.
TEST(Drawing, ACancelledBuildStops) {
  JwsDocument jws;
  std::string error;
  ASSERT_TRUE(ParseJws(testing::NestedDrawingBytes(testing::NestedLeaf::Line), jws, &error)) << error;
  int asked = 0;
  DrawingLimits limits;
  limits.maxParts = SIZE_MAX;
  limits.cancelled = [&asked] { return ++asked == 3; };
  const Drawing d = BuildDrawing(jws, NewJwwDrawing(), limits);
  EXPECT_TRUE(d.cancelled);
  EXPECT_FALSE(d.shownInPart);
  EXPECT_EQ(asked, 3);
  EXPECT_LE(d.parts, 3 * 4096u + 16);
}

// The real files draw whole: no insertion undefined or cut, every segment
// inside the box, and the circles of 2blocks.jww where its insertion puts them.
TEST(Drawing, RealFiles) {
  const std::string data = std::string(TENZU_TEST_DATA) + "/samples/";
  const JwwDocument tables = NewJwwDrawing();
  auto check = [](const Drawing& d, size_t lines) {
    EXPECT_GE(d.segments.size(), lines);
    EXPECT_FALSE(d.bounds.empty);
    for (const DrawnSegment& s : d.segments)
      for (PaperPoint p : {s.from, s.to}) {
        EXPECT_GE(p.x, d.bounds.minX);
        EXPECT_LE(p.x, d.bounds.maxX);
        EXPECT_GE(p.y, d.bounds.minY);
        EXPECT_LE(p.y, d.bounds.maxY);
      }
    EXPECT_EQ(d.insertionsUndefined, 0u);
    EXPECT_FALSE(d.shownInPart);
  };
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(data + "jws")) {
    SCOPED_TRACE(e.path().filename().string());
    JwsDocument jws;
    ASSERT_TRUE(ReadJwsFile(e.path().string(), jws));
    check(BuildDrawing(jws, tables), jws.Lines.size());
    ++files;
  }
  for (const auto& e : std::filesystem::directory_iterator(data + "jww")) {
    SCOPED_TRACE(e.path().filename().string());
    JwwDocument jww;
    ASSERT_TRUE(ReadJwwFile(e.path().string(), jww));
    check(BuildDrawing(jww), jww.Lines.size());
    ++files;
  }
  EXPECT_EQ(files, 16u);

  JwwDocument blocks;
  ASSERT_TRUE(ReadJwwFile(data + "jww/2blocks.jww", blocks));
  const Drawing d = BuildDrawing(blocks);
  EXPECT_EQ(d.segments.size(), 2u);
  ASSERT_EQ(d.arcs.size(), 2u);
  const BlockInsert& at = blocks.BlockInserts[1];
  ASSERT_EQ(at.BlockNumber, blocks.BlockDefinitions[1].Number);
  const Arc circle = blocks.BlockDefinitions.Get(1).Arcs[0];
  EXPECT_NEAR_POINT(d.arcs[0].center, at.X + circle.CenterX, at.Y + circle.CenterY);
  EXPECT_TRUE(d.arcs[0].fullCircle);
  EXPECT_EQ(d.texts.size(), 6u);
}

}  // namespace
}  // namespace tenzu
