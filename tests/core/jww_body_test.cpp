// The JWW entity section: object layouts of every kind by version, class
// tags and object numbering, block definitions, the attribute rewriting and
// the closing bytes.
#include <gtest/gtest.h>

#include "support/jww_fixtures.h"

namespace tenzu {
namespace {

using testing::Append;
using testing::Attr;
using testing::BodyBytes;
using testing::Bytes;
using testing::MakeLine;
using testing::MakeText;

// Runs the attribute writer alone, so offsets count from 0: Group at 0, style at 4, colour at 5.
// From version 351 the width sits at 7 and pushes the layer to 9, the layer group to 11 and the
// flag to 13.
std::vector<uint8_t> AttrBytes(int32_t version, int kind, const EntityAttributes& b) {
  ByteWriter w;
  WriteAttributes(w, version, kind, b);
  return w.Buffer();
}

// Builds the expected tag of a class on its first use: the marker 0xFFFF, the file version, the
// name's length and the name with no closing zero. That is 6 bytes plus the name, so "CDataSen"
// takes 14. Later objects of the class carry a two-byte reference instead.
Bytes NewClass(int32_t version, const std::string& name) {
  Bytes b;
  b.Put<uint16_t>(0xFFFF).Put<uint16_t>(static_cast<uint16_t>(version));
  b.Put<uint16_t>(static_cast<uint16_t>(name.size()));
  for (char c : name) b.Put(c);
  return b;
}

// An empty section is two zero counts of two bytes each, for entities and block definitions. From
// version 700 a four-byte image count follows them, which makes eight bytes; 699 still ends after
// four.
TEST(JwwBody, EmptyDrawingClosingBytes) {
  JwwDocument j = testing::EmptyJwwDrawing(420);
  EXPECT_EQ(BodyBytes(j, 420), (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(BodyBytes(j, 699), (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(BodyBytes(j, 700), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0}));
}

// Classes and objects draw their numbers from one counter, so each new class tag uses up a number
// as each object does. The test walks the bytes with a running offset, and a wrong size anywhere
// makes the later checks fail.
TEST(JwwBody, ClassTagsAndNumberingOfLinesTextAndBlockDefinition) {
  JwwDocument j = testing::EmptyJwwDrawing(420);
  Append(j, MakeLine(1, 2, 3, 4));
  Append(j, MakeLine(5, 6, 7, 8));
  Append(j, MakeText("t"));
  Append(j, MakeLine(9, 10, 11, 12));
  BlockDefinition def;
  // The cast assigns only the attribute base of the definition; Number, Name and its entities are
  // left alone.
  static_cast<EntityAttributes&>(def) = Attr(1, 1);
  def.Number = 5;
  def.Name = "blk";
  Append(def, MakeLine(0, 0, 1, 1));
  Append(def, MakeText("u"));
  j.BlockDefinitions.Add(def);
  j.BlockDefinitionCount = 1;

  const auto b = BodyBytes(j, 420);
  const size_t line = 2 + 15 + 32;                // tag + attributes + four doubles
  // Attributes, four doubles, a four-byte value and four more doubles, then two strings with a
  // length byte each: a font name of nine characters (10) and the text "t" (2). The sum is 95.
  const size_t text = 15 + 32 + 4 + 32 + 10 + 2;  // without its tag
  size_t off = 0;
  EXPECT_EQ(testing::At<uint16_t>(b, off), 4);  // entity count
  off += 2;
  // First line: new class "CDataSen" (number 1), object 2.
  auto sen = NewClass(420, "CDataSen").Get();
  ASSERT_EQ(std::vector<uint8_t>(b.begin() + off, b.begin() + off + sen.size()), sen);
  // 420 is 0x01A4, stored with its low byte first.
  EXPECT_EQ(sen[2], 0xA4);
  EXPECT_EQ(sen[3], 0x01);
  // The new-class tag stands in place of the two-byte reference, so only attributes and
  // coordinates are added here, not the whole of "line".
  off += sen.size() + 15 + 32;
  // Second line: reference to class 1.
  EXPECT_EQ(testing::At<uint16_t>(b, off), 0x8001);
  off += line;
  // Text: new class "CDataMoji" (number 4), object 5.
  auto moji = NewClass(420, "CDataMoji").Get();
  ASSERT_EQ(std::vector<uint8_t>(b.begin() + off, b.begin() + off + moji.size()), moji);
  off += moji.size() + text;
  // Third line after the text: class 1 again.
  EXPECT_EQ(testing::At<uint16_t>(b, off), 0x8001);
  off += line;
  // One block definition: "CDataList" is class 7 (objects 2, 3, 5, 6 came before).
  EXPECT_EQ(testing::At<uint16_t>(b, off), 1);
  off += 2;
  auto list = NewClass(420, "CDataList").Get();
  ASSERT_EQ(std::vector<uint8_t>(b.begin() + off, b.begin() + off + list.size()), list);
  // Passes the tag and the 15 attribute bytes of the definition. Number opens the 12 bytes after
  // them, and the name follows those.
  off += list.size() + 15;
  EXPECT_EQ(testing::At<uint32_t>(b, off), 5u);  // Number
  off += 12;
  EXPECT_EQ(b[off], 3);
  EXPECT_EQ(std::string(b.begin() + off + 1, b.begin() + off + 4), "blk");
  off += 4;
  EXPECT_EQ(testing::At<uint16_t>(b, off), 2);  // its entity count
  off += 2;
  // Numbering runs on into the definition: its line and text refer to classes 1 and 4, first met
  // in the main list, and bring no new tags.
  EXPECT_EQ(testing::At<uint16_t>(b, off), 0x8001);  // its line
  off += line;
  EXPECT_EQ(testing::At<uint16_t>(b, off), 0x8004);  // its text
  off += 2 + text;
  // Version 420 has nothing after the last definition, so the walk must end exactly at the last
  // byte.
  EXPECT_EQ(off, b.size());
}

// Covers a second definition, whose tag must refer back to class 6 after the first one's entities
// have taken numbers of their own.
TEST(JwwBody, BlockDefinitionAfterTwoLinesAndATextIsClass6Object7) {
  JwwDocument j = testing::EmptyJwwDrawing(420);
  Append(j, MakeLine(1, 2, 3, 4));
  Append(j, MakeLine(5, 6, 7, 8));
  Append(j, MakeText("t"));
  BlockDefinition def;
  Append(def, MakeLine(0, 0, 1, 1));
  Append(def, MakeLine(0, 0, 2, 2));
  j.BlockDefinitions.Add(def);
  BlockDefinition def2;
  Append(def2, MakeText("x"));
  j.BlockDefinitions.Add(def2);
  j.BlockDefinitionCount = 2;
  // Lines are class 1 and objects 2, 3; "CDataMoji" class 4, the text 5;
  // "CDataList" class 6, the definition 7, its lines 8 and 9.
  const auto b = BodyBytes(j, 420);
  // Entity count, first line with its new tag (61), second line (49) and text with its new tag
  // (110) put the definition count at offset 222.
  const size_t top = 2 + (6 + 8 + 47) + 49 + (6 + 9 + 95);
  ASSERT_EQ(testing::At<uint16_t>(b, top), 2);
  const size_t def1 = top + 2;
  EXPECT_EQ(testing::At<uint16_t>(b, def1), 0xFFFF);
  // Tag of "CDataList" (6 + 9), attributes (15), the 12 fixed bytes, the length byte of an empty
  // name and the entity count come before the first entity.
  const size_t def1Body = def1 + 6 + 9 + 15 + 12 + 1 + 2;
  EXPECT_EQ(testing::At<uint16_t>(b, def1Body), 0x8001);
  EXPECT_EQ(testing::At<uint16_t>(b, def1Body + 49), 0x8001);
  // Both lines of the first definition refer to a known class and take 49 bytes each, hence 98.
  const size_t second = def1Body + 98;
  EXPECT_EQ(testing::At<uint16_t>(b, second), 0x8006);
  EXPECT_EQ(testing::At<uint16_t>(b, second + 2 + 15 + 12 + 1 + 2), 0x8004);
}

// Compares the whole section with bytes put together by hand, so field order, field widths and
// class numbers are all fixed at once. Most fields get differing values, so that swapped ones
// show.
TEST(JwwBody, EveryKindLayoutWith420) {
  JwwDocument j = testing::EmptyJwwDrawing(420);
  Arc arc;
  static_cast<EntityAttributes&>(arc) = Attr(2, 3, 7);
  arc.CenterX = 1;
  arc.CenterY = 2;
  arc.Radius = 3;
  arc.StartAngle = 4;
  arc.ArcAngle = 5;
  arc.TiltAngle = 6;
  arc.Flatness = 7;
  arc.FullCircle = 1;
  Point coded;
  // Style 100 is a point style that is kept, and it makes the writer add Code, Angle and Scale
  // after Temporary.
  static_cast<EntityAttributes&>(coded) = Attr(100, 1);
  coded.X = 1;
  coded.Y = 2;
  coded.Temporary = 1;
  coded.Code = 9;
  coded.Angle = 45;
  coded.Scale = 2;
  Point plain;
  static_cast<EntityAttributes&>(plain) = Attr(5, 1);  // not a kept point style: written as 1, no extras
  plain.Code = 9;
  Solid colored;
  // Colour 10 is what makes a solid store its SolidColor. The next solid has colour 3, so its 0x99
  // must not reach the file.
  static_cast<EntityAttributes&>(colored) = Attr(1, 10);
  colored.X4 = 4;
  colored.SolidColor = 0x123456;
  Solid solid;
  static_cast<EntityAttributes&>(solid) = Attr(1, 3);
  solid.SolidColor = 0x99;
  BlockInsert ins;
  static_cast<EntityAttributes&>(ins) = Attr(200, 500);  // kind 7 keeps any style and colour
  ins.X = 1;
  ins.Y = 2;
  ins.ScaleX = 3;
  ins.ScaleY = 4;
  ins.Angle = 5;
  ins.BlockNumber = 77;
  Append(j, arc);
  Append(j, coded);
  Append(j, plain);
  Append(j, colored);
  Append(j, solid);
  Append(j, ins);
  const auto b = BodyBytes(j, 420);

  Bytes e;
  e.Put<uint16_t>(6);
  // Writes the 15 bytes of an attribute block from version 351 on, with group, layer, layer group
  // and flag at zero.
  auto attr = [&](uint8_t style, uint16_t color, uint16_t width) {
    e.Put<uint32_t>(0).Put(style).Put(color).Put(width).Put<uint16_t>(0).Put<uint16_t>(0).Put<uint16_t>(0);
  };
  auto cls = [&](const std::string& name) {
    const Bytes tag = NewClass(420, name);
    for (uint8_t x : tag.Get()) e.Put(x);
  };
  cls("CDataEnko");
  attr(2, 3, 7);
  // The loop variable is a double, so the whole numbers in the list go out as eight-byte values.
  for (double v : {1, 2, 3, 4, 5, 6, 7}) e.Put(v);
  e.Put<uint32_t>(1);
  cls("CDataTen");
  attr(100, 1, 0);
  e.Put(1.0).Put(2.0).Put<uint32_t>(1).Put<uint32_t>(9).Put(45.0).Put(2.0);
  // "CDataEnko" is class 1 with object 2, which makes "CDataTen" class 3. The points are objects 4
  // and 5, so "CDataSolid" becomes class 6 and is referred to as 0x8006 below.
  e.Put<uint16_t>(0x8003);
  attr(1, 1, 0);
  e.Put(0.0).Put(0.0).Put<uint32_t>(0);
  cls("CDataSolid");
  attr(1, 10, 0);
  for (int k = 0; k < 6; ++k) e.Put(0.0);
  e.Put(4.0).Put(0.0).Put<uint32_t>(0x123456);  // X4, Y4, SolidColor
  e.Put<uint16_t>(0x8006);
  attr(1, 3, 0);
  for (int k = 0; k < 8; ++k) e.Put(0.0);
  cls("CDataBlock");
  attr(200, 500, 0);
  for (double v : {1, 2, 3, 4, 5}) e.Put(v);
  e.Put<uint32_t>(77);
  e.Put<uint16_t>(0);  // no block definitions
  EXPECT_EQ(b, e.Get());
}

// A dimension with its own SXF part. Point1 has the kept style 100 and so stores its extras, while
// styles 1 and 7 of the other points give the short form. Mode has two different bytes, so a wrong
// byte order shows.
Dimension MakeDimension() {
  Dimension d;
  static_cast<EntityAttributes&>(d) = Attr(1, 2);
  d.MeasureLine = MakeLine(0, 0, 10, 0, Attr(2, 3));
  d.ValueText = MakeText("10", Attr(1, 4));
  DimensionSxf& sxf = d.Sxf.Emplace();
  sxf.Mode = 0x0102;
  sxf.Line1 = MakeLine(1, 1, 2, 2);
  sxf.Line2 = MakeLine(3, 3, 4, 4);
  static_cast<EntityAttributes&>(sxf.Point1) = Attr(100, 1);
  sxf.Point1.Code = 3;
  static_cast<EntityAttributes&>(sxf.Point2) = Attr(1, 1);
  static_cast<EntityAttributes&>(sxf.Point3) = Attr(1, 1);
  static_cast<EntityAttributes&>(sxf.Point4) = Attr(7, 1);
  return d;
}

// A dimension read from a file older than 4.20 holds no SXF part; a newer
// file gets the one derived from the dimension's attributes, as if the
// dimension had held it.
TEST(JwwBody, DimensionWithoutSxfPartIsWrittenWithTheDerivedOne) {
  Dimension without = MakeDimension();
  static_cast<EntityAttributes&>(without) = Attr(100, 7);  // derived points take line type 0
  without.Sxf.Reset();
  Dimension with = without;
  with.Sxf.Emplace(DerivedSxf(without));
  // Guards the comparison below: the derived part must really take line type 0 for its points and
  // colour 7 for its lines.
  ASSERT_EQ(with.Sxf->Point1.PenStyle, 0);
  ASSERT_EQ(with.Sxf->Line1.PenColor, 7);
  for (int32_t v : {351, 420, 600}) {
    SCOPED_TRACE(v);
    JwwDocument a = testing::EmptyJwwDrawing(v);
    JwwDocument b = testing::EmptyJwwDrawing(v);
    Append(a, without);
    Append(b, with);
    EXPECT_EQ(BodyBytes(a, v), BodyBytes(b, v));
  }
  // A part of its own is written as it is, not derived.
  JwwDocument own = testing::EmptyJwwDrawing(600);
  JwwDocument derived = testing::EmptyJwwDrawing(600);
  Append(own, MakeDimension());
  Append(derived, without);
  EXPECT_NE(BodyBytes(own, 600), BodyBytes(derived, 600));
}

// Computes the record size by version. The measure line and value text are written inside the
// dimension without class tags, so only one tag is counted. The totals are 179 bytes for 351 and
// 419, and 435 for 420 and 600.
TEST(JwwBody, DimensionCarriesSxfPartFrom420) {
  const size_t tag = 2 + 2 + 2 + 11;
  const size_t textBody = 32 + 4 + 32 + (1 + 9) + (1 + 2);
  for (int32_t v : {351, 419, 420, 600}) {
    JwwDocument j = testing::EmptyJwwDrawing(v);
    Append(j, MakeDimension());
    const auto b = BodyBytes(j, v);
    const size_t attr = v >= 351 ? 15 : 13;
    size_t expected = 2 + tag + attr + (attr + 32) + (attr + textBody) + 2;
    if (v >= 420) {
      // Mode, two lines, Point1 with 20 bytes of extras and three short points add 2 + 94 + 55 +
      // 105 = 256 bytes.
      expected += 2 + 2 * (attr + 32) + (attr + 20 + 20) + 3 * (attr + 20);
      // SxfMode follows the text's strings.
      const size_t mode = 2 + tag + attr + (attr + 32) + (attr + textBody);
      EXPECT_EQ(testing::At<uint16_t>(b, mode), 0x0102);
      EXPECT_EQ(testing::At<double>(b, mode + 2 + attr), 1.0);                          // SxfLine1.StartX
      EXPECT_EQ(testing::At<uint32_t>(b, mode + 2 + 2 * (attr + 32) + attr + 20), 3u);  // Point1 Code
    }
    EXPECT_EQ(b.size(), expected) << v;
    // The dimension line's own attributes: kind 1 (style 2, colour 3 kept).
    EXPECT_EQ(b[2 + tag + attr + 4], 2) << v;
    EXPECT_EQ(testing::At<uint16_t>(b, 2 + tag + attr + 5), 3) << v;
  }
}

// Each row gives a version, an entity kind and a style and colour, then the pair expected in the
// file. A style that is not allowed falls back to 1 and a colour to 2.
TEST(JwwBody, AttributeRewritingByVersion) {
  struct Case {
    int32_t version;
    int kind;
    int style, color;
    int wantStyle, wantColor;
  };
  // Mapping comes before the range check. For version 351 and kind 4, colour 103 becomes 3 by the
  // table, while style 33 has no table there and falls back to 1. Limits are tested from both
  // sides: colour 356 stays and 357 becomes 2. Kinds 7 and 8 pass everything through.
  const Case cases[] = {
      // Extended line types and colours mapped below 420, kept from 420.
      {351, 1, 33, 103, 3, 3},
      {420, 1, 33, 103, 33, 103},
      {419, 2, 31, 107, 1, 1},
      {351, 1, 34, 101, 6, 2},
      {351, 1, 40, 102, 6, 8},
      {351, 1, 42, 104, 8, 6},
      {351, 1, 37, 105, 2, 4},
      {351, 1, 38, 106, 5, 5},
      {351, 1, 39, 109, 7, 5},
      {351, 1, 44, 110, 17, 8},
      {351, 1, 45, 112, 17, 3},
      {351, 1, 46, 117, 1, 2},
      {351, 1, 62, 356, 1, 2},
      {351, 1, 32, 111, 4, 4},
      {351, 1, 35, 113, 8, 6},
      {351, 1, 36, 114, 8, 5},
      {351, 1, 41, 115, 6, 2},
      {351, 1, 43, 116, 8, 2},
      {420, 1, 62, 356, 62, 356},
      // Style table only for lines and arcs; colour table for kinds 1 to 6.
      {351, 4, 33, 103, 1, 3},
      {351, 6, 33, 103, 33, 3},
      {351, 7, 33, 103, 33, 103},
      {351, 8, 33, 103, 33, 103},
      // Out-of-range values in every version.
      {420, 1, 10, 10, 1, 2},
      {600, 2, 20, 0, 1, 2},
      {420, 2, 63, 357, 1, 2},
      {420, 1, 19, 9, 19, 9},
      {420, 3, 5, 1, 1, 1},
      {420, 3, 100, 1, 100, 1},
      {420, 4, 9, 1, 9, 1},
      {420, 4, 10, 1, 1, 1},
      {420, 5, 77, 0, 77, 2},
      {420, 6, 1, 10, 1, 10},
      {420, 5, 1, 10, 1, 2},
      {420, 6, 1, 11, 1, 2},
      {420, 7, 0, 0, 0, 0},
      {420, 8, 255, 9999, 255, 9999},
  };
  for (const Case& c : cases) {
    EntityAttributes in = Attr(static_cast<uint8_t>(c.style), static_cast<uint16_t>(c.color));
    const EntityAttributes copy = in;
    const auto b = AttrBytes(c.version, c.kind, in);
    // Rewriting may show only in the bytes. The drawing keeps its extended values, so it can still
    // be written as 420 with them intact.
    EXPECT_EQ(in, copy);
    EXPECT_EQ(b[4], c.wantStyle) << c.version << " kind " << c.kind << " " << c.style;
    EXPECT_EQ(testing::At<uint16_t>(b, 5), c.wantColor) << c.version << " kind " << c.kind << " " << c.color;
  }
}

// Values over a limit are written as 0, not cut down to the limit: width 30001, layer 16 and layer
// group 20 all become 0. The largest allowed values, 30000 and 15, are kept.
TEST(JwwBody, AttributeBlockWidthsAndLimits) {
  EntityAttributes b = Attr(1, 1, 30001);
  b.Group = 0x01020304;
  b.Layer = 16;
  b.LayerGroup = 20;
  b.Flag = 0xBEEF;
  const auto b351 = AttrBytes(351, 1, b);
  ASSERT_EQ(b351.size(), 15u);
  EXPECT_EQ(testing::At<uint32_t>(b351, 0), 0x01020304u);
  EXPECT_EQ(testing::At<uint16_t>(b351, 7), 0);   // PenWidth above 30,000
  EXPECT_EQ(testing::At<uint16_t>(b351, 9), 0);   // Layer 16
  EXPECT_EQ(testing::At<uint16_t>(b351, 11), 0);  // LayerGroup 20
  EXPECT_EQ(testing::At<uint16_t>(b351, 13), 0xBEEF);
  const auto b350 = AttrBytes(350, 1, b);
  ASSERT_EQ(b350.size(), 13u);
  // Without the width field everything after it moves up two bytes, so the flag is at 11 instead
  // of 13.
  EXPECT_EQ(testing::At<uint16_t>(b350, 11), 0xBEEF);
  b.PenWidth = 30000;
  b.Layer = 15;
  b.LayerGroup = 15;
  const auto kept = AttrBytes(420, 8, b);
  EXPECT_EQ(testing::At<uint16_t>(kept, 7), 30000);
  EXPECT_EQ(testing::At<uint16_t>(kept, 9), 15);
  EXPECT_EQ(testing::At<uint16_t>(kept, 11), 15);
}

// Line breaks are dropped, so "a\r\nb" is stored as two characters, and the name "^m" becomes a
// single space. Length bytes must count the cleaned text.
TEST(JwwBody, TextsAreCleaned) {
  JwwDocument j = testing::EmptyJwwDrawing(420);
  Text m = MakeText("a\r\nb");
  m.FontName = "";
  Append(j, m);
  BlockDefinition def;
  def.Name = "^m";
  j.BlockDefinitions.Add(def);
  j.BlockDefinitionCount = 1;
  const auto b = BodyBytes(j, 420);
  // The sum is 100, the offset of the font name's length byte: entity count, tag of "CDataMoji",
  // attributes and the fixed part of the text.
  const size_t strings = 2 + 2 + 2 + 2 + 9 + 15 + 32 + 4 + 32;
  EXPECT_EQ(b[strings], 0);  // empty font name
  EXPECT_EQ(b[strings + 1], 2);
  EXPECT_EQ(b[strings + 2], 'a');
  EXPECT_EQ(b[strings + 3], 'b');
  const size_t name = strings + 4 + 2 + 6 + 9 + 15 + 12;
  EXPECT_EQ(b[name], 1);
  EXPECT_EQ(b[name + 1], ' ');
}

// References hold a kind and an index. One index is past the end, one kind is unknown and one
// index is negative; all three are skipped, and the count written is 1 although EntityCount says
// 4.
TEST(JwwBody, BrokenReferencesAreLeftOutOfTheCount) {
  JwwDocument j = testing::EmptyJwwDrawing(420);
  Append(j, MakeLine(1, 2, 3, 4));
  j.Refs.push_back(EntityRef{1, 5});  // no such line
  j.Refs.push_back(EntityRef{9, 0});  // no such kind
  j.Refs.push_back(EntityRef{1, -1});
  j.EntityCount = 4;
  const auto b = BodyBytes(j, 420);
  EXPECT_EQ(testing::At<uint16_t>(b, 0), 1);
  EXPECT_EQ(b.size(), 2 + 14 + 47 + 2u);
}

TEST(JwwBody, LargeCountsAndLateClassNumbers) {
  // 70,000 lines: the count takes its long form, and a text after them gets a
  // class number above 0x7FFF, written in the long reference form.
  JwwDocument j = testing::EmptyJwwDrawing(420);
  for (int k = 0; k < 70000; ++k) Append(j, MakeLine(k, 0, 0, 0));
  Append(j, MakeText("a"));
  Append(j, MakeText("b"));
  const auto b = BodyBytes(j, 420);
  // As a count, 0xFFFF announces that the real value follows in four bytes. At the start of an
  // object the same word marks a new class.
  EXPECT_EQ(testing::At<uint16_t>(b, 0), 0xFFFF);
  EXPECT_EQ(testing::At<uint32_t>(b, 2), 70002u);
  const size_t firstText = 6 + 14 + 47 + 69999 * 49;
  EXPECT_EQ(testing::At<uint16_t>(b, firstText), 0xFFFF);
  // CDataMoji received number 70,002 (1 class + 70,000 lines + 1).
  const size_t secondText = firstText + 6 + 9 + 47 + 36 + 10 + 2;
  // A short reference has 15 bits for the class number, up to 32,767. For 70,002 the writer puts
  // the marker 0x7FFF and then four bytes with the top bit set, 0x80011172.
  EXPECT_EQ(testing::At<uint16_t>(b, secondText), 0x7FFF);
  EXPECT_EQ(testing::At<uint32_t>(b, secondText + 2), 0x80000000u + 70002u);
}

}  // namespace
}  // namespace tenzu
