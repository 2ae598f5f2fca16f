// The DXF written for JW documents, read back group by group: layers and
// their states, real-world coordinates, pens, every entity kind, blocks,
// damaged and hostile block references, and the file's structure (handles,
// values that cannot break their lines). ezdxf and LibreCAD check the
// written files independently in tests/cli/export_dxf.sh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "export/block_graph.h"
#include "export/dxf_colors.h"
#include "export/jw_to_dxf.h"
#include "support/append.h"
#include "support/jww_fixtures.h"

namespace tenzu {
namespace {

using testing::Append;

// One group-code/value pair and the entities (runs from one code 0 to the next).
struct Group {
  int code;
  std::string value;
};
// The code 0 value becomes the type and is not repeated in groups. The groups keep their file
// order, because a code may occur several times in one entity and is then told apart by position
// alone.
struct Entity {
  std::string type;
  std::vector<Group> groups;
  // The count nth goes down only on a matching code, since && stops before nth-- otherwise:
  // Get(49, 1) passes the first 49 and returns the second. A missing group reads as an empty
  // string, the same as a group with an empty value; Has tells the two apart.
  std::string Get(int code, size_t nth = 0) const {
    for (const Group& g : groups)
      if (g.code == code && nth-- == 0) return g.value;
    return "";
  }
  // A missing group makes std::stod throw on the empty string, so the test fails instead of
  // comparing with an invented 0.
  double Real(int code, size_t nth = 0) const { return std::stod(Get(code, nth)); }
  bool Has(int code) const {
    for (const Group& g : groups)
      if (g.code == code) return true;
    return false;
  }
};

// Codes are padded with blanks in the file, which std::stoi skips, while values are kept exactly
// as written. A value that broke its line would shift every later pair, so text would land where a
// number is read and std::stoi would throw.
std::vector<Group> GroupsOf(const std::string& text) {
  std::vector<Group> out;
  std::istringstream in(text);
  std::string code, value;
  while (std::getline(in, code)) {
    EXPECT_TRUE(std::getline(in, value)) << "a group code without its value";
    out.push_back({std::stoi(code), value});
  }
  return out;
}

// The list is flat: SECTION, ENDSEC, table entries and BLOCK all count as entities beside the
// drawn ones. Header variables end up as groups of the SECTION entity before them, and groups
// ahead of the first code 0 are dropped.
std::vector<Entity> EntitiesOf(const std::string& text) {
  std::vector<Entity> out;
  for (const Group& g : GroupsOf(text)) {
    if (g.code == 0)
      out.push_back({g.value, {}});
    else if (!out.empty())
      out.back().groups.push_back(g);
  }
  return out;
}

// File order is kept, so a result can be matched by index with the order in which records were
// appended.
std::vector<Entity> OfType(const std::vector<Entity>& all, const std::string& type) {
  std::vector<Entity> out;
  for (const Entity& e : all)
    if (e.type == type) out.push_back(e);
  return out;
}

// The entities of the ENTITIES section only.
std::vector<Entity> ModelSpace(const std::string& text) {
  // Section markers switch the copying on and off and are not copied themselves. What is drawn
  // inside block definitions stands in another section and so does not count here.
  const std::vector<Entity> all = EntitiesOf(text);
  std::vector<Entity> out;
  bool inside = false;
  for (const Entity& e : all) {
    if (e.type == "SECTION")
      inside = e.Get(2) == "ENTITIES";
    else if (e.type == "ENDSEC")
      inside = false;
    else if (inside)
      out.push_back(e);
  }
  return out;
}

template <class Rec>
Rec On(Rec r, uint16_t group, uint16_t layer, uint16_t color = 1, uint8_t style = 1) {
  r.LayerGroup = group;
  r.Layer = layer;
  r.PenColor = color;
  r.PenStyle = style;
  return r;
}

// With every scale at 1, written coordinates equal the paper millimetres put in, unless a test
// sets a scale itself.
JwwDocument Drawing() {
  JwwDocument j = testing::NewJwwDrawing();
  for (auto& g : j.LayerGroups) g.Scale = 1;
  return j;
}

// DXF has no separate flag for a layer that is off: its colour number is made negative. Layers[1]
// and Layers[2] are layers 1 and 2 of group 0, and hiding group 3 has to turn off its layers one
// by one.
TEST(DxfExport, LayersAreNamedByGroupAndLayerAndHiddenOnesAreOff) {
  JwwDocument j = Drawing();
  j.Layers[1].Name = "\x95\xc7";  // "壁"
  j.Layers[2].State = 0;          // hidden layer 0-2
  j.LayerGroups[3].State = 0;     // hidden group 3
  const DxfExport dxf = JwwToDxf(j);
  std::map<std::string, int> colors;
  for (const Entity& e : OfType(EntitiesOf(dxf.text), "LAYER")) colors[e.Get(2)] = std::stoi(e.Get(62));
  // The map folds equal names together, so this size also shows that the names are distinct. It is
  // checked before the lookups with operator[] below, which add a 0 for a missing name; that 0
  // then fails both the "less than" and the "greater than" checks.
  EXPECT_EQ(colors.size(), 1u + 256u);  // "0" and every JW layer
  EXPECT_TRUE(colors.count("0-0"));
  EXPECT_TRUE(colors.count("0-1 \xe5\xa3\x81"));
  EXPECT_TRUE(colors.count("F-F"));
  EXPECT_LT(colors["0-2"], 0);
  EXPECT_GT(colors["0-3"], 0);
  for (const char* name : {"3-0", "3-7", "3-F"}) EXPECT_LT(colors[name], 0) << name;
}

// The same line is appended to a group at 1:1 and to one at 1:100. Groups 10 and 20 are the start
// and 11 and 21 the end, so EndX 3 stays 3 in the first, while StartX 1 becomes 100 and EndY 4
// becomes 400 in the second.
TEST(DxfExport, CoordinatesAreRealMillimetresOfEachGroupsScale) {
  JwwDocument j = Drawing();
  j.LayerGroups[0].Scale = 1;
  j.LayerGroups[2].Scale = 100;
  Line a;
  a.StartX = 1, a.StartY = 2, a.EndX = 3, a.EndY = 4;
  Append(j, On(a, 0, 0));
  Append(j, On(a, 2, 5));
  const std::vector<Entity> lines = OfType(ModelSpace(JwwToDxf(j).text), "LINE");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Get(8), "0-0");
  EXPECT_DOUBLE_EQ(lines[0].Real(11), 3);
  EXPECT_EQ(lines[1].Get(8), "2-5");
  EXPECT_DOUBLE_EQ(lines[1].Real(10), 100);
  EXPECT_DOUBLE_EQ(lines[1].Real(21), 400);
  // Line type patterns keep their paper length.
  EXPECT_DOUBLE_EQ(lines[1].Real(48), 100);
  const std::string text = JwwToDxf(j).text;
  // Header values are searched in the raw text, so the blanks padding the group codes are part of
  // what is checked. An $INSUNITS of 4 means millimetres, which the scaled coordinates rely on.
  EXPECT_NE(text.find("$INSUNITS\n 70\n4\n"), std::string::npos);
  EXPECT_NE(text.find("$ACADVER\n  1\nAC1021\n"), std::string::npos);
}

// JW colours hold red in the lowest byte. Pure red has an exact DXF index, 1, and needs no true
// colour; 0x336699 has none and is also written as group 420 with its bytes turned round,
// 0x996633. Pen 105 takes ExtendedColors[5], line type 2 takes LineTypes[0], and a width of 0.5 mm
// is written as 50 hundredths.
TEST(DxfExport, PensGiveColoursLineTypesAndLineweights) {
  JwwDocument j = Drawing();
  j.Pens[3].Color = 0x0000FF;  // red
  j.Pens[3].LineWidth = 0.5;
  j.ExtendedColors[5].Color = 0x00336699;    // R 0x99, G 0x66, B 0x33
  j.LineTypes[0] = {0xF0F0F0F0u, 32, 0, 0};  // line type 2: dashes of 4 bits
  Line a;
  a.EndX = 10;
  Append(j, On(a, 0, 0, 3, 2));
  Append(j, On(a, 0, 0, 105, 1));
  const std::string text = JwwToDxf(j).text;
  const std::vector<Entity> lines = OfType(ModelSpace(text), "LINE");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Get(62), "1");
  EXPECT_EQ(lines[0].Get(370), "50");
  EXPECT_EQ(lines[0].Get(6), "JW2");
  EXPECT_FALSE(lines[0].Has(420));
  EXPECT_EQ(lines[1].Get(420), std::to_string(0x996633));
  EXPECT_EQ(lines[1].Get(6), "Continuous");
  // Without this flag a missing JW2 line type would pass, as the checks inside the loop would
  // never run.
  bool found = false;
  for (const Entity& t : OfType(EntitiesOf(text), "LTYPE"))
    if (t.Get(2) == "JW2") {
      found = true;
      // The 32 bits hold four dashes and four gaps, which makes eight elements. DXF tells a gap
      // from a dash by its negative length.
      EXPECT_EQ(t.Get(73), "8");
      EXPECT_DOUBLE_EQ(t.Real(40), 16.0);     // 32 bits of half a millimetre
      EXPECT_DOUBLE_EQ(t.Real(49, 0), 2.0);   // a dash of 4 bits
      EXPECT_DOUBLE_EQ(t.Real(49, 1), -2.0);  // and the gap
    }
  EXPECT_TRUE(found);
}

// Colours are given with blue in the highest byte, so 0x00FFFF is yellow (2) and 0xFFFF00 is cyan
// (4). Black and white share index 7, which programs draw in whichever contrasts with the
// background.
TEST(DxfColors, NearestIndexAndLineweight) {
  struct Case {
    uint32_t bgr;
    int aci;
  };
  for (const Case& c : {Case{0x0000FF, 1},
                        {0x00FFFF, 2},
                        {0x00FF00, 3},
                        {0xFFFF00, 4},
                        {0xFF0000, 5},
                        {0xFF00FF, 6},
                        {0x000000, 7},
                        {0xFFFFFF, 7},
                        {0x808080, 8},
                        {0x000099, 14}})
    EXPECT_EQ(NearestAci(c.bgr), c.aci) << std::hex << c.bgr;
  // DXF allows only a fixed set of lineweights, in hundredths of a millimetre, with -3 for the
  // default. A width of 0.26 mm therefore goes to 25, and 5 mm to the largest, 211.
  EXPECT_EQ(NearestLineweight(0), -3);
  EXPECT_EQ(NearestLineweight(0.13), 13);
  EXPECT_EQ(NearestLineweight(0.26), 25);
  EXPECT_EQ(NearestLineweight(5), 211);
  EXPECT_EQ(DxfTrueColor(0x00332211), 0x112233);
}

// Each shape is appended once to a group at 1:10, so lengths come out ten times as large. The
// checks by index rely on the entities being written in the order of appending, with the temporary
// point left out: eight records give seven entities.
TEST(DxfExport, EachEntityKind) {
  JwwDocument j = Drawing();
  j.LayerGroups[1].Scale = 10;
  Arc circle;
  circle.CenterX = 1, circle.Radius = 2, circle.Flatness = 1, circle.FullCircle = 1;
  Arc arc = circle;
  arc.FullCircle = 0, arc.StartAngle = std::numbers::pi / 2, arc.ArcAngle = -std::numbers::pi / 2;
  Arc flat = circle;
  flat.Flatness = 0.5, flat.TiltAngle = std::numbers::pi / 2;
  Arc tall = circle;
  tall.Flatness = 2;
  Point point;
  point.X = 5, point.Y = 6;
  Point temporary = point;
  temporary.Temporary = 1;
  Text text;
  text.StartX = 1, text.EndX = 13, text.SizeX = 4, text.SizeY = 5, text.Spacing = 0, text.Angle = 30;
  text.Content = "\x93\xfa\x96\x7b\x93\xfa";                            // three full-width characters, 12 mm on paper
  text.FontName = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";  // "ＭＳ ゴシック"
  Solid solid;
  solid.X2 = 1, solid.X3 = 1, solid.Y3 = 1, solid.Y4 = 1, solid.PenColor = kSolidWithColor;
  solid.SolidColor = 0x0000FF;
  Append(j, On(circle, 1, 0));
  Append(j, On(arc, 1, 0));
  Append(j, On(flat, 1, 0));
  Append(j, On(tall, 1, 0));
  Append(j, On(point, 1, 0));
  Append(j, On(temporary, 1, 0));
  Append(j, On(text, 1, 0));
  // The solid does not go through On, which would replace the PenColor that makes SolidColor
  // count. It also stays at 1:1, so its corners are read back unscaled.
  Append(j, solid);
  const std::vector<Entity> all = ModelSpace(JwwToDxf(j).text);
  std::vector<std::string> types;
  for (const Entity& e : all) types.push_back(e.type);
  EXPECT_EQ(types, (std::vector<std::string>{"CIRCLE", "ARC", "ELLIPSE", "ELLIPSE", "POINT", "TEXT", "SOLID"}));

  EXPECT_DOUBLE_EQ(all[0].Real(10), 10);
  EXPECT_DOUBLE_EQ(all[0].Real(40), 20);
  // Clockwise from 90 degrees by 90: counter-clockwise from 0 to 90.
  EXPECT_NEAR(all[1].Real(50), 0, 1e-9);
  EXPECT_NEAR(all[1].Real(51), 90, 1e-9);
  // Tilted a quarter: the major axis points up; the tall one's major axis too.
  EXPECT_NEAR(all[2].Real(11), 0, 1e-9);
  EXPECT_NEAR(all[2].Real(21), 20, 1e-9);
  EXPECT_DOUBLE_EQ(all[2].Real(40), 0.5);
  // DXF wants the longer axis as the major one and a ratio of at most 1. Radius 2 with flatness 2
  // has a second radius of 4, so that one becomes the major axis: 40 long at 1:10, pointing up,
  // with ratio 0.5.
  EXPECT_NEAR(all[3].Real(21), 40, 1e-9);
  EXPECT_DOUBLE_EQ(all[3].Real(40), 0.5);
  EXPECT_DOUBLE_EQ(all[4].Real(20), 60);
  const Entity& t = all[5];
  EXPECT_EQ(t.Get(1), "\xe6\x97\xa5\xe6\x9c\xac\xe6\x97\xa5");
  EXPECT_DOUBLE_EQ(t.Real(40), 50);
  EXPECT_DOUBLE_EQ(t.Real(50), 30);
  EXPECT_NEAR(t.Real(41), 0.8, 1e-9);  // 120 mm long where the font's own width would be 150
  EXPECT_EQ(t.Get(7), "\xef\xbc\xad\xef\xbc\xb3 \xe3\x82\xb4\xe3\x82\xb7\xe3\x83\x83\xe3\x82\xaf");
  const Entity& s = all[6];
  // A DXF SOLID joins its corners in the order 1, 2, 4, 3. Written in JW's order round the
  // outline, the square would come out as a bow tie, so (X4, Y4) = (0, 1) goes into groups 12 and
  // 22.
  EXPECT_DOUBLE_EQ(s.Real(12), 0);  // the fourth corner third
  EXPECT_DOUBLE_EQ(s.Real(22), 1);
  EXPECT_DOUBLE_EQ(s.Real(13), 1);
  // A solid's own colour is written as a true colour even for pure red, unlike a pen's in the pen
  // test above.
  EXPECT_EQ(s.Get(420), std::to_string(0xFF0000));
}

// A text's font is its style: named after the JW font, the Windows font's
// file as the primary font and its family as ACAD extended data, by which
// AutoCAD-like programs choose a TrueType font. A font of no known file
// keeps its family as the file.
TEST(DxfExport, TextStylesNameTheFontFileAndFamily) {
  struct Case {
    const char* cp932;
    const char* family;
    const char* file;
  };
  const Case cases[] = {
      {"\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e", "ＭＳ ゴシック", "msgothic.ttc"},
      {"\x82\x6c\x82\x72 \x96\xbe\x92\xa9", "ＭＳ 明朝", "msmincho.ttc"},
      {"\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e", "ＭＳ Ｐゴシック", "msgothic.ttc"},
      {"Arial", "Arial", "Arial"},
  };
  JwwDocument j = Drawing();
  for (const Case& c : cases) {
    Text text;
    // The text needs a length, here 4, as texts without one are not written.
    text.EndX = 4, text.SizeX = 4, text.SizeY = 4;
    text.Content = "A";
    text.FontName = c.cp932;
    Append(j, On(text, 1, 0));
  }
  const std::vector<Entity> all = EntitiesOf(JwwToDxf(j).text);
  const std::vector<Entity> styles = OfType(all, "STYLE");
  const std::vector<Entity> texts = OfType(all, "TEXT");
  ASSERT_EQ(texts.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].family);
    EXPECT_EQ(texts[i].Get(7), cases[i].family);
    // Styles are looked up by name, not by index, because the table also holds styles that belong
    // to none of the cases.
    const auto style =
        std::find_if(styles.begin(), styles.end(), [&](const Entity& e) { return e.Get(2) == cases[i].family; });
    ASSERT_NE(style, styles.end());
    EXPECT_EQ(style->Get(3), cases[i].file);
    EXPECT_EQ(style->Get(1001), "ACAD");
    EXPECT_EQ(style->Get(1000), cases[i].family);
  }
  // The SHX font of the Standard style has no family.
  const auto standard =
      std::find_if(styles.begin(), styles.end(), [](const Entity& e) { return e.Get(2) == "Standard"; });
  ASSERT_NE(standard, styles.end());
  EXPECT_FALSE(standard->Has(1001));
}

// The ends of elliptic arcs, taller or wider than their first radius, are
// where JW puts them: center + turned by tilt (r cos t, r flatness sin t).
TEST(DxfExport, EllipticArcsEndWhereJwEndsThem) {
  // Flatness 0.25 keeps the first radius as the major axis, while 2.0 makes the second one major
  // and so shifts the ellipse parameter by a quarter turn. Each is tried upright and tilted by 0.7
  // radians.
  for (const double flatness : {0.25, 2.0}) {
    for (const double tilt : {0.0, 0.7}) {
      JwwDocument j = Drawing();
      Arc a;
      a.CenterX = 3, a.CenterY = -2, a.Radius = 5, a.Flatness = flatness, a.TiltAngle = tilt;
      a.StartAngle = 0.3, a.ArcAngle = 1.9;
      Append(j, a);
      const std::vector<Entity> all = ModelSpace(JwwToDxf(j).text);
      ASSERT_EQ(all.size(), 1u);
      const Entity& e = all[0];
      ASSERT_EQ(e.type, "ELLIPSE");
      const double mx = e.Real(11), my = e.Real(21), ratio = e.Real(40);
      // A DXF ellipse gives its center, the major axis as a vector (mx, my) and a ratio. The minor
      // axis is the major one turned a quarter counter-clockwise and shortened, ratio * (-my, mx),
      // and groups 41 and 42 are parameters along these axes, not angles of the drawing.
      auto dxfPoint = [&](double t) {
        return std::pair{e.Real(10) + mx * std::cos(t) - ratio * my * std::sin(t),
                         e.Real(20) + my * std::cos(t) + ratio * mx * std::sin(t)};
      };
      auto jwPoint = [&](double t) {
        const double x = a.Radius * std::cos(t), y = a.Radius * flatness * std::sin(t);
        return std::pair{a.CenterX + x * std::cos(tilt) - y * std::sin(tilt),
                         a.CenterY + x * std::sin(tilt) + y * std::cos(tilt)};
      };
      // Points are compared and not parameters, since these differ once the axes are exchanged.
      // With flatness 2 and the major axis along JW's second one, JW's start of 0.3 is 0.3 - pi/2
      // in DXF, yet both give the same point.
      for (const auto& [dxf, jw] : {std::pair{dxfPoint(e.Real(41)), jwPoint(a.StartAngle)},
                                    std::pair{dxfPoint(e.Real(42)), jwPoint(a.StartAngle + a.ArcAngle)}}) {
        EXPECT_NEAR(dxf.first, jw.first, 1e-9) << flatness << " " << tilt;
        EXPECT_NEAR(dxf.second, jw.second, 1e-9) << flatness << " " << tilt;
      }
      EXPECT_LE(ratio, 1.0);
    }
  }
}

TEST(DxfExport, DimensionMeasuresItsLineAndDrawsItsBlock) {
  JwwDocument j = Drawing();
  j.LayerGroups[0].Scale = 50;
  Dimension d;
  d.MeasureLine.EndX = 72.8, d.MeasureLine.EndY = 0;
  d.ValueText.StartX = 30, d.ValueText.EndX = 40, d.ValueText.SizeX = 2.5, d.ValueText.SizeY = 2.5;
  d.ValueText.Content = "3640";
  Append(j, d);
  const std::string text = JwwToDxf(j).text;
  const std::vector<Entity> dims = OfType(ModelSpace(text), "DIMENSION");
  ASSERT_EQ(dims.size(), 1u);
  EXPECT_EQ(dims[0].Get(1), "3640");
  // Groups 13 and 14 are the x of the two measured points, so their distance must be the real
  // length: 72.8 on paper at 1:50 is 3640, the number the value text shows.
  EXPECT_NEAR(dims[0].Real(14) - dims[0].Real(13), 3640, 1e-9);
  const std::string block = dims[0].Get(2);
  EXPECT_EQ(block, "*D1");
  const std::vector<Entity> all = EntitiesOf(text);
  size_t at = 0;
  while (at < all.size() && !(all[at].type == "BLOCK" && all[at].Get(2) == block)) ++at;
  // This guards both the search that found nothing, where at equals the size, and the three reads
  // after it. The ENDBLK at the third place shows that the block holds the line and the text and
  // nothing more.
  ASSERT_LT(at + 3, all.size());
  EXPECT_EQ(all[at + 1].type, "LINE");
  EXPECT_EQ(all[at + 2].type, "TEXT");
  EXPECT_EQ(all[at + 3].type, "ENDBLK");
}

// The definition gets a line of its own, then one insertion at scale 1 for each number in inserts,
// in that order; a number given twice is inserted twice. It has no name, so its block is called by
// the number alone, such as JW_BLOCK_1.
BlockDefinition Definition(uint32_t number, std::vector<uint32_t> inserts) {
  BlockDefinition d;
  d.Number = number;
  Line l;
  l.EndX = 1;
  Append(d, l);
  for (const uint32_t n : inserts) {
    BlockInsert i;
    i.BlockNumber = n;
    i.ScaleX = i.ScaleY = 1;
    Append(d, i);
  }
  return d;
}

std::set<std::string> BlockNames(const std::string& text) {
  std::set<std::string> out;
  for (const Entity& e : OfType(EntitiesOf(text), "BLOCK")) out.insert(e.Get(2));
  return out;
}

// The group's scale of 20 goes into the position and into both factors: X 1 becomes 20, ScaleX 2
// becomes 40 and ScaleY -1 becomes -20, keeping its sign and so the mirroring. The angle turns
// from radians into degrees.
TEST(DxfExport, InsertionsCarryScaleAndRotationOfTheirGroup) {
  JwwDocument j = Drawing();
  j.LayerGroups[0].Scale = 20;
  BlockDefinition door = Definition(7, {});
  door.Name = "door";
  j.BlockDefinitions.Add(door);
  BlockInsert i;
  i.BlockNumber = 7, i.X = 1, i.Y = 2, i.ScaleX = 2, i.ScaleY = -1, i.Angle = std::numbers::pi / 2;
  Append(j, i);
  const DxfExport dxf = JwwToDxf(j);
  EXPECT_TRUE(dxf.warnings.empty());
  const std::vector<Entity> inserts = OfType(ModelSpace(dxf.text), "INSERT");
  ASSERT_EQ(inserts.size(), 1u);
  EXPECT_EQ(inserts[0].Get(2), "JW_BLOCK_7 door");
  EXPECT_DOUBLE_EQ(inserts[0].Real(10), 20);
  EXPECT_DOUBLE_EQ(inserts[0].Real(41), 40);
  EXPECT_DOUBLE_EQ(inserts[0].Real(42), -20);
  EXPECT_NEAR(inserts[0].Real(50), 90, 1e-9);
  EXPECT_TRUE(BlockNames(dxf.text).count("JW_BLOCK_7 door"));
}

TEST(DxfExport, DamagedBlockReferencesAreLeftOutAndTold) {
  struct Case {
    const char* what;
    std::vector<BlockDefinition> definitions;
    std::set<uint32_t> written;  // definitions that become blocks
    size_t warnings;
  };
  const std::vector<Case> cases = {
      // The insertion of block 99.
      {"an insertion of an undefined block", {Definition(1, {})}, {1}, 1},
      // Block 1, and the drawing's insertion of it.
      {"a block inserting itself", {Definition(1, {1}), Definition(2, {})}, {2}, 2},
      // Block 1 (where the cycle was entered), its insertion in block 2 and in the drawing.
      {"two blocks inserting each other", {Definition(1, {2}), Definition(2, {1})}, {2}, 3},
      // Block 2, its insertions in blocks 1 and 3.
      {"a cycle reached through a sound block",
       {Definition(1, {2}), Definition(2, {3}), Definition(3, {2})},
       {1, 3},
       3},
  };
  for (const Case& c : cases) {
    JwwDocument j = Drawing();
    // The definitions are emptied first so that the written blocks come from the case alone and
    // can be compared as a whole set.
    j.BlockDefinitions = {};
    for (const BlockDefinition& d : c.definitions) j.BlockDefinitions.Add(d);
    BlockInsert i;
    // This compares pointers, not text: c refers to an element of cases, so only the first case
    // matches. That one inserts the undefined block 99, the others block 1.
    i.BlockNumber = c.what == cases[0].what ? 99 : 1;
    i.ScaleX = i.ScaleY = 1;
    Append(j, i);
    const DxfExport dxf = JwwToDxf(j);
    // The blocks of model and paper space are written whatever the drawing holds. Comparing whole
    // sets finds a block too many as well as one too few.
    std::set<std::string> expected = {"*Model_Space", "*Paper_Space"};
    for (const uint32_t n : c.written) expected.insert("JW_BLOCK_" + std::to_string(n));
    EXPECT_EQ(BlockNames(dxf.text), expected) << c.what;
    // Every insertion written names a block that is written.
    for (const Entity& e : OfType(EntitiesOf(dxf.text), "INSERT")) EXPECT_TRUE(expected.count(e.Get(2))) << c.what;
    EXPECT_EQ(dxf.warnings.size(), c.warnings) << c.what;
  }
}

// Block 4 inserts itself and the drawing inserts block 12, which does not exist. The warning on
// the definition comes before the one on the insertion, and the insertion inside the dropped block
// 4 adds none of its own.
TEST(DxfExport, WarningsNameTheBlock) {
  JwwDocument j = Drawing();
  j.BlockDefinitions = {Definition(4, {4})};
  BlockInsert i;
  i.BlockNumber = 12, i.ScaleX = i.ScaleY = 1;
  Append(j, i);
  const DxfExport dxf = JwwToDxf(j);
  ASSERT_EQ(dxf.warnings.size(), 2u);
  EXPECT_NE(dxf.warnings[0].find("block definition 4"), std::string::npos) << dxf.warnings[0];
  EXPECT_NE(dxf.warnings[1].find("block 12"), std::string::npos) << dxf.warnings[1];
  EXPECT_NE(dxf.warnings[1].find("no such block"), std::string::npos) << dxf.warnings[1];
}

// Blocks nested 20 000 deep, each inserting the next twice: expanded, the
// drawing would have 2^20000 lines; written as blocks, each once.
TEST(DxfExport, HostileNestingIsWrittenOnceAndQuickly) {
  // A walk that called itself for each level would be this many calls deep, and one that followed
  // both insertions without remembering finished blocks would never end.
  constexpr uint32_t kDepth = 20000;
  JwwDocument j = Drawing();
  for (uint32_t n = 1; n <= kDepth; ++n)
    j.BlockDefinitions.Add(Definition(n, n < kDepth ? std::vector<uint32_t>{n + 1, n + 1} : std::vector<uint32_t>{}));
  BlockInsert i;
  i.BlockNumber = 1, i.ScaleX = i.ScaleY = 1;
  Append(j, i);
  const DxfExport dxf = JwwToDxf(j);
  EXPECT_TRUE(dxf.warnings.empty());
  // The two blocks over the depth are those of model and paper space. The size limit below allows
  // 2000 bytes for each block, which any expansion of the nesting would soon exceed.
  EXPECT_EQ(OfType(EntitiesOf(dxf.text), "BLOCK").size(), kDepth + 2);
  EXPECT_LT(dxf.text.size(), size_t{kDepth} * 2000);
  const BlockGraph graph = AnalyseBlocks(j.BlockDefinitions);
  EXPECT_EQ(graph.usable.size(), kDepth);
  EXPECT_TRUE(graph.cyclic.empty());
}

TEST(DxfExport, HandlesAreUniqueAndBelowTheSeed) {
  JwwDocument j = Drawing();
  j.BlockDefinitions.Add(Definition(1, {}));
  Line l;
  l.EndX = 1;
  Append(j, l);
  Dimension d;
  d.MeasureLine.EndX = 1;
  d.ValueText.Content = "1";
  d.ValueText.SizeX = d.ValueText.SizeY = 1;
  d.ValueText.EndX = 1;
  Append(j, d);
  const std::string text = JwwToDxf(j).text;
  std::set<unsigned long> handles;
  unsigned long seed = 0;
  const std::vector<Group> groups = GroupsOf(text);
  for (size_t k = 0; k < groups.size(); ++k) {
    // The seed is written in hexadecimal in the group after its name. If the variable is missing,
    // seed stays 0 and the last check fails.
    if (groups[k].code == 9 && groups[k].value == "$HANDSEED") seed = std::stoul(groups[k + 1].value, nullptr, 16);
    // Handles are group 5 of everything but header variables; DIMSTYLE's is 105.
    if ((groups[k].code == 5 && groups[k - 1].code == 0) || groups[k].code == 105) {
      // Handles are compared as numbers, so two spellings of one value count as the same, and
      // insert reports a repeated one through second.
      EXPECT_TRUE(handles.insert(std::stoul(groups[k].value, nullptr, 16)).second) << groups[k].value;
    }
  }
  ASSERT_FALSE(handles.empty());
  // The set is sorted, so its last element is the largest handle. The seed is the next one a
  // program may give out and has to lie above all that are taken.
  EXPECT_GT(seed, *handles.rbegin());
}

TEST(DxfExport, TextsCannotBreakTheFile) {
  JwwDocument j = Drawing();
  Text t;
  t.SizeX = t.SizeY = 3;
  t.EndX = 10;
  // Written as it stands, this would end the value early and give the reader a group 0 with EOF,
  // the end of the file. Each CR and LF becomes one blank instead, so "\r\n" and the two blanks
  // before the 0 make four.
  t.Content = "a\r\n  0\nEOF\nb";
  Append(j, t);
  const std::vector<Entity> texts = OfType(ModelSpace(JwwToDxf(j).text), "TEXT");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Get(1), "a    0 EOF b");
}

// Jw_cad keeps its print settings as texts without length; they show nothing.
TEST(DxfExport, TextsWithoutLengthAreLeftOut) {
  JwwDocument j = Drawing();
  Text t;
  t.SizeX = t.SizeY = 3;
  t.StartY = t.EndY = -1000;
  t.Content = "Printer_Orientation = 0";
  Append(j, t);
  // The same text is appended again, now with a length of 5. Only this one is written, and leaving
  // out the first gives no warning.
  t.EndX = 5;
  Append(j, t);
  const DxfExport dxf = JwwToDxf(j);
  EXPECT_EQ(OfType(ModelSpace(dxf.text), "TEXT").size(), 1u);
  EXPECT_TRUE(dxf.warnings.empty());
}

TEST(DxfExport, NonFiniteEntitiesAreLeftOutAndCounted) {
  JwwDocument j = Drawing();
  Line l;
  l.EndX = std::nan("");
  Append(j, l);
  Arc zero;
  zero.Radius = 1, zero.Flatness = 1;  // no sweep: DXF would read a whole circle
  Append(j, zero);
  const DxfExport dxf = JwwToDxf(j);
  EXPECT_TRUE(ModelSpace(dxf.text).empty());
  ASSERT_EQ(dxf.warnings.size(), 1u);
  // The line with a NaN and the arc without sweep are counted together in one message. Calling
  // rfind from position 0 tests that the message starts with the count.
  EXPECT_EQ(dxf.warnings[0].rfind("2 entities", 0), 0u) << dxf.warnings[0];
  EXPECT_EQ(dxf.text.find("nan"), std::string::npos);
}

// Hostile tables: line type lengths and scales that are no numbers never
// reach the file as "nan" or "inf".
TEST(DxfExport, HostileTablesWriteOnlyNumbers) {
  JwwDocument j = Drawing();
  j.ExtendedLineTypes[1].SegmentCount = 2;
  j.ExtendedLineTypes[1].Segments = {std::nan(""), 1};
  j.ExtendedLineTypes[2].SegmentCount = 2;
  j.ExtendedLineTypes[2].Segments = {std::numeric_limits<double>::infinity(), 1};
  j.Header.PaperSize = 3;
  j.Header.WriteGroup = 0;
  // This scale is a finite number, but multiplied by anything much above 1.79 it overflows to
  // infinity. The line's own end, 1, stays finite, so the line is no reason for the scale to show
  // up as "inf".
  j.LayerGroups[0].Scale = 1e308;
  Line l;
  l.EndX = 1;
  l.PenStyle = 31;
  Append(j, l);
  const std::string text = JwwToDxf(j).text;
  for (const char* word : {"nan", "inf"}) EXPECT_EQ(text.find(word), std::string::npos) << word;
  // The paper limits must still be there: dropping the variable would also keep "inf" out of the
  // text.
  EXPECT_NE(text.find("$PLIMMAX"), std::string::npos);
}

// The figure brings its own scales and the drawing only its tables: EndX 2 at the figure's 1:30 is
// written as 60. The layer is compared by its start because a layer's own name may follow the
// "0-4".
TEST(DxfExport, FigureUsesItsOwnScalesAndTheTablesLayers) {
  JwsDocument jws;
  jws.Version = 600;
  jws.LayerGroups.resize(16);
  for (auto& g : jws.LayerGroups) g.Scale = 30;
  Line l;
  l.EndX = 2;
  Append(jws, On(l, 0, 4));
  const DxfExport dxf = JwsToDxf(jws, testing::NewJwwDrawing());
  const std::vector<Entity> lines = OfType(ModelSpace(dxf.text), "LINE");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_DOUBLE_EQ(lines[0].Real(11), 60);
  EXPECT_EQ(lines[0].Get(8).rfind("0-4", 0), 0u);
}

}  // namespace
}  // namespace tenzu
