// The entity layouts shared by the JWS reader and the JWW writer, checked
// against the test's own JWS writer, which lays records out field by field.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formats/entity_layouts.h"
#include "formats/jws.h"
#include "formats/jww.h"
#include "support/jws_writer.h"

namespace tenzu {
namespace {

using testing::Append;
using testing::JwsWriter;
using testing::WriteJws;

// Attributes that the JWW writer keeps as they are for the given kind, so
// that a record goes out with the bytes it came in with.
EntityAttributes Attr(uint32_t seed, uint8_t penStyle, uint16_t penColor) {
  EntityAttributes b;
  b.Group = 7000 + seed;
  b.PenStyle = penStyle;
  b.PenColor = penColor;
  b.PenWidth = static_cast<uint16_t>(10 + seed);
  b.Layer = static_cast<uint16_t>(seed % 16);
  b.LayerGroup = static_cast<uint16_t>((seed + 3) % 16);
  b.Flag = static_cast<uint16_t>(0x40 + seed);
  return b;
}

template <class Rec>
Rec With(const EntityAttributes& b) {
  Rec r;
  static_cast<EntityAttributes&>(r) = b;
  return r;
}

Line MakeLine(uint32_t s) {
  auto r = With<Line>(Attr(s, 2, 3));
  r.StartX = s;
  r.StartY = -0.5 * s;
  r.EndX = 1e6 + s;
  r.EndY = 0.25;
  return r;
}

Point MakePoint(uint32_t s, uint8_t penStyle) {
  auto r = With<Point>(Attr(s, penStyle, 4));
  r.X = 1.5 * s;
  r.Y = 2.5;
  r.Temporary = s % 2;
  if (penStyle == kPointWithCodeStyle) {
    r.Code = 9 + s;
    r.Angle = 30;
    r.Scale = 1.5;
  }
  return r;
}

Text MakeText(uint32_t s, std::string text) {
  auto r = With<Text>(Attr(s, 1, 5));
  r.StartX = s;
  r.EndX = s + 10.0;
  r.TextKind = s % 10;
  r.SizeX = 2.5;
  r.SizeY = 3;
  r.Spacing = 0.5;
  r.Angle = 15;
  r.FontName = "Gothic";
  r.Content = std::move(text);
  return r;
}

// A document of every kind, with both forms of points and solids and, from
// version 420 on, dimensions with their SXF part.
JwsDocument Doc(int32_t version) {
  JwsDocument d;
  d.Signature = "JwsData";
  d.Version = version;
  d.LayerGroups.assign(16, LayerGroupEntry{});
  Append(d, MakeLine(1));
  Arc arc = With<Arc>(Attr(2, 7, 6));
  arc.CenterX = 4;
  arc.Radius = 2;
  arc.ArcAngle = 3;
  arc.Flatness = 1;
  arc.FullCircle = 1;
  Append(d, arc);
  Append(d, MakePoint(3, kPointWithCodeStyle));
  Append(d, MakePoint(4, 1));
  Append(d, MakeText(5, "plan"));
  Append(d, MakeText(6, std::string(400, 'w')));
  Dimension dim = With<Dimension>(Attr(7, 1, 2));
  dim.MeasureLine = MakeLine(8);
  dim.ValueText = MakeText(9, "1820");
  if (version >= kExtVersion) {
    DimensionSxf& sxf = dim.Sxf.Emplace();
    sxf.Mode = 2;
    sxf.Line1 = MakeLine(10);
    sxf.Line2 = MakeLine(11);
    sxf.Point1 = MakePoint(12, kPointWithCodeStyle);
    sxf.Point2 = MakePoint(13, 1);
    sxf.Point3 = MakePoint(14, kPointWithCodeStyle);
    sxf.Point4 = MakePoint(15, 1);
  }
  Append(d, dim);
  for (uint16_t color : {kSolidWithColor, uint16_t{8}}) {
    Solid solid = With<Solid>(Attr(16, 1, color));
    solid.X1 = 1;
    solid.Y4 = 4;
    if (color == kSolidWithColor) solid.SolidColor = 0x00A0B0C0;
    Append(d, solid);
  }
  BlockInsert insert = With<BlockInsert>(Attr(17, 3, 9));
  insert.X = 5;
  insert.ScaleX = insert.ScaleY = 1;
  insert.BlockNumber = 1;
  Append(d, insert);

  BlockDefinition def;
  static_cast<EntityAttributes&>(def) = Attr(20, 1, 1);
  def.Number = 1;
  def.Referenced = 1;
  def.Time = 0x12345678;
  def.Name = "window";
  Append(def, MakeLine(21));
  Append(def, MakePoint(22, kPointWithCodeStyle));
  Append(def, dim);
  d.BlockDefinitions = {def};
  d.BlockDefinitionCount = 1;
  return d;
}

// Reading a JWS file and writing its records as a JWW body walks the same
// layouts in both directions: the body bytes are those of the JWS file after
// its header (a JWW file of version 700 on adds the count of its images).
TEST(EntityLayouts, JwsBodyWrittenAsJwwBodyIsTheSameBytes) {
  constexpr size_t kJwsHeaderSize = 452;
  for (int32_t version : {300, 350, 351, 419, 420, 600, 700}) {
    SCOPED_TRACE(version);
    const JwsDocument doc = Doc(version);
    const std::vector<uint8_t> jws = WriteJws(doc);
    JwsDocument read;
    std::string error;
    ASSERT_TRUE(ParseJws(jws, read, &error)) << error;

    JwwDocument jww;
    static_cast<EntityList&>(jww) = read;
    jww.BlockDefinitions = read.BlockDefinitions;
    ByteWriter out;
    WriteJwwBody(out, version, jww);
    std::vector<uint8_t> body = out.TakeBuffer();

    if (version >= kJwwImageVersion) {
      ASSERT_GE(body.size(), 4u);
      EXPECT_EQ(std::vector<uint8_t>(body.end() - 4, body.end()), std::vector<uint8_t>(4, 0));
      body.resize(body.size() - 4);
    }
    ASSERT_GT(jws.size(), kJwsHeaderSize);
    EXPECT_EQ(body, std::vector<uint8_t>(jws.begin() + kJwsHeaderSize, jws.end()));
  }
}

// The sizes derived from the layouts match records laid out field by field.
TEST(EntityLayouts, DerivedSizesMatchRecordsWrittenFieldByField) {
  // The smallest form of each record: narrow attributes (before 351), no
  // conditional part, empty strings.
  constexpr int32_t kNarrow = kPenWidthVersion - 1;
  auto bytes = [](const auto& rec) {
    JwsWriter w(kNarrow);
    w.Data(rec);
    return w.Bytes().size();
  };
  struct Case {
    const char* what;
    size_t written;
    size_t derived;
  };
  // A block definition's head: what BlockDefHead writes less its class tag
  // and its entity count.
  auto defHead = [] {
    JwsWriter tag(kNarrow);
    tag.Tag(kKindBlockDefinition);
    JwsWriter count(kNarrow);
    count.Count(0);
    JwsWriter head(kNarrow);
    head.BlockDefHead(BlockDefinition{}, 0);
    return head.Bytes().size() - tag.Bytes().size() - count.Bytes().size();
  };
  const Case cases[] = {
      {"line", bytes(Line{}), entlayout::kLeastSize<Line>},
      {"arc", bytes(Arc{}), entlayout::kLeastSize<Arc>},
      {"point", bytes(Point{}), entlayout::kLeastSize<Point>},
      {"text", bytes(Text{}), entlayout::kLeastSize<Text>},
      {"dimension", bytes(Dimension{}), entlayout::kLeastSize<Dimension>},
      {"solid", bytes(Solid{}), entlayout::kLeastSize<Solid>},
      {"block insertion", bytes(BlockInsert{}), entlayout::kLeastSize<BlockInsert>},
      {"block definition head", defHead(), entlayout::kLeastSize<BlockDefinitionFields>},
  };
  for (const Case& c : cases) EXPECT_EQ(c.written, c.derived) << c.what;
  EXPECT_EQ(entlayout::kLeastEntitySize, bytes(Point{}));
}

}  // namespace
}  // namespace tenzu
