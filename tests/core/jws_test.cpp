/*
 * Checks the JWS reader mostly by round trip: fixtures build records and documents for a given
 * version, the support writer turns them into bytes, and the parsed result must equal what went
 * in. Where the writer would not produce the wanted bytes, tests lay out tags, counts and tails by
 * hand. Such tags depend on order, because classes and objects draw their numbers from one running
 * sequence. Further tests cover failing input, where the part already read has to survive, and
 * reading from disk. Real sample files are finally read, written again and compared byte by byte.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include <unistd.h>

#include "formats/jws.h"
#include "io/file_read.h"
#include "support/jws_writer.h"

namespace tenzu {
namespace {

namespace fs = std::filesystem;
using testing::Append;
using testing::JwsWriteOptions;
using testing::JwsWriter;
using testing::WriteJws;

// ---------------------------------------------------------------------------
// Fixtures

EntityAttributes Attr(uint32_t seed, int32_t version, uint8_t penStyle = 2, uint16_t penColor = 3) {
  EntityAttributes b;
  b.Group = 1000 + seed;
  b.PenStyle = penStyle;
  b.PenColor = penColor;
  // Files before version 351 have no room for a pen width. The fixture leaves it 0 there, or the
  // document read back would differ from the one written.
  b.PenWidth = version >= 351 ? static_cast<uint16_t>(40 + seed) : 0;
  b.Layer = static_cast<uint16_t>(seed % 16);
  // Layer and group both stay within 0 to 15 but differ from each other, so swapped fields show
  // up: seed 34 gives layer 2 and group 39 % 16 = 7.
  b.LayerGroup = static_cast<uint16_t>((seed + 5) % 16);
  b.Flag = static_cast<uint16_t>(0x100 + seed);
  return b;
}

// Assigns through the base part, so the attributes are replaced while the record's own fields keep
// their defaults.
template <class Rec>
Rec WithAttr(const EntityAttributes& b) {
  Rec r;
  static_cast<EntityAttributes&>(r) = b;
  return r;
}

Line MakeLine(uint32_t s, int32_t v) {
  auto r = WithAttr<Line>(Attr(s, v));
  // The coordinates are exact in binary floating point, so tests can compare them with plain
  // equality after a trip through the file bytes.
  r.StartX = s + 0.5;
  r.StartY = -1.25 * s;
  r.EndX = 1e9 + s;
  r.EndY = -0.0;
  return r;
}

Arc MakeArc(uint32_t s, int32_t v) {
  auto r = WithAttr<Arc>(Attr(s, v, 1, 7));
  r.CenterX = s;
  r.CenterY = 2.0 * s;
  r.Radius = 3.5;
  r.StartAngle = 0.25;
  r.ArcAngle = 6.0;
  r.TiltAngle = -0.5;
  r.Flatness = 0.75;
  r.FullCircle = s % 2;
  return r;
}

Point MakePoint(uint32_t s, int32_t v, uint8_t penStyle) {
  auto r = WithAttr<Point>(Attr(s, v, penStyle));
  r.X = s * 1.5;
  r.Y = -2.0;
  r.Temporary = s % 2;
  // Code, angle and scale are stored just for this pen style. Setting them for another style would
  // put values in the fixture that cannot come back from the file.
  if (penStyle == kPointWithCodeStyle) {
    r.Code = 5 + s;
    r.Angle = 45.0;
    r.Scale = 2.5;
  }
  return r;
}

Text MakeText(uint32_t s, int32_t v, std::string text) {
  auto r = WithAttr<Text>(Attr(s, v, 1, 2));
  r.StartX = 1;
  r.StartY = 2;
  r.EndX = 3;
  r.EndY = 4;
  r.TextKind = 10 + s;
  r.SizeX = 2.5;
  r.SizeY = 3.5;
  r.Spacing = 0.5;
  r.Angle = 90;
  r.FontName = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";  // "ＭＳ ゴシック"
  r.Content = std::move(text);
  return r;
}

// The parts get the seeds s + 1 to s + 8, so that reading one part into another's place changes
// the result. Two of the four points carry the optional tail and two do not, which tests that the
// reader decides this for each point.
Dimension MakeDimension(uint32_t s, int32_t v) {
  auto r = WithAttr<Dimension>(Attr(s, v, 4, 5));
  r.MeasureLine = MakeLine(s + 1, v);
  r.ValueText = MakeText(s + 2, v, "1,820");
  if (v >= 420) {
    // A file without SXF parts reads as a dimension without one.
    DimensionSxf& sxf = r.Sxf.Emplace();
    sxf.Mode = 3;
    sxf.Line1 = MakeLine(s + 3, v);
    sxf.Line2 = MakeLine(s + 4, v);
    sxf.Point1 = MakePoint(s + 5, v, kPointWithCodeStyle);
    sxf.Point2 = MakePoint(s + 6, v, 1);
    sxf.Point3 = MakePoint(s + 7, v, kPointWithCodeStyle);
    sxf.Point4 = MakePoint(s + 8, v, 0);
  }
  return r;
}

Solid MakeSolid(uint32_t s, int32_t v, uint16_t penColor) {
  auto r = WithAttr<Solid>(Attr(s, v, 1, penColor));
  r.X1 = 1;
  r.Y1 = 2;
  r.X2 = 3;
  r.Y2 = 4;
  r.X3 = 5;
  r.Y3 = 6;
  r.X4 = 7;
  r.Y4 = 8 + s;
  // The colour value exists in the file just for this pen colour; for others it stays at its
  // default so that the round trip compares equal.
  if (penColor == kSolidWithColor) r.SolidColor = 0x00336699;
  return r;
}

// `number` refers to a definition's Number field. In MultiKindDoc the top level inserts block 2,
// and block 2 in turn inserts block 1.
BlockInsert Insert(uint32_t s, int32_t v, uint32_t number) {
  auto r = WithAttr<BlockInsert>(Attr(s, v));
  r.X = 10;
  r.Y = 20;
  r.ScaleX = 1;
  r.ScaleY = -1;
  r.Angle = 30;
  r.BlockNumber = number;
  return r;
}

JwsDocument EmptyDoc(int32_t version) {
  JwsDocument d;
  d.Signature = "JwsData";
  d.Version = version;
  d.HeaderReals1 = {1.5, -2.5};
  // A negative value and the largest 32-bit integer show that these fields are read as signed and
  // at full width.
  d.HeaderInts = {1, -2, 3, 4, 5, 0x7FFFFFFF};
  for (size_t i = 0; i < d.HeaderReals2.size(); ++i) d.HeaderReals2[i] = 0.125 * static_cast<double>(i);
  // The reader always yields 16 layer groups, so the fixture needs 16 as well to compare equal.
  // Their scales differ, from 1 for group 0 to 150 for group 15, which exposes a shifted index.
  d.LayerGroups.assign(16, LayerGroupEntry{});
  for (size_t g = 0; g < 16; ++g) d.LayerGroups[g].Scale = g == 0 ? 1.0 : 10.0 * static_cast<double>(g);
  return d;
}

// Every kind at top level and in two block definitions, with both variants
// of points and solids, in the layout a file of `version` can hold.
JwsDocument MultiKindDoc(int32_t version) {
  JwsDocument d = EmptyDoc(version);
  const int32_t v = version;
  Append(d, MakeLine(1, v));
  Append(d, MakeArc(2, v));
  Append(d, MakePoint(3, v, kPointWithCodeStyle));
  Append(d, MakePoint(4, v, 1));
  Append(d, MakeText(5, v, "\x95\xBD\x96\xCA\x90\x7D"));  // Shift-JIS text
  // A second line after other kinds makes the writer refer back to a class it has already named,
  // and makes the order in Refs differ from the order by kind.
  Append(d, MakeLine(6, v));
  Append(d, MakeDimension(7, v));
  Append(d, MakeSolid(8, v, kSolidWithColor));
  Append(d, MakeSolid(9, v, 1));
  Append(d, Insert(10, v, 2));
  // 300 characters do not fit the single length byte used for short strings.
  Append(d, MakeText(11, v, std::string(300, 'x')));  // long string form

  BlockDefinition a;
  static_cast<EntityAttributes&>(a) = Attr(20, v);
  a.Number = 1;
  a.Referenced = 1;
  a.Time = 0x5E000000;
  a.Name = "door";
  Append(a, MakeLine(21, v));
  Append(a, MakeText(22, v, "A"));
  Append(a, MakePoint(23, v, kPointWithCodeStyle));
  Append(a, MakeArc(24, v));
  BlockDefinition b;
  static_cast<EntityAttributes&>(b) = Attr(30, v);
  b.Number = 2;
  // The empty name follows a non-empty one, so a name left over from the first definition would be
  // noticed.
  b.Name = "";
  Append(b, MakeSolid(31, v, kSolidWithColor));
  Append(b, Insert(32, v, 1));
  Append(b, MakeDimension(33, v));
  Append(b, MakeLine(34, v));
  d.BlockDefinitions = {a, b};
  // The count is a field of its own and is not derived from the list, so both must be set for the
  // comparison with a parsed document.
  d.BlockDefinitionCount = 2;
  return d;
}

bool Parse(const std::vector<uint8_t>& bytes, JwsDocument& out, std::string* err = nullptr) {
  return ParseJws(std::span<const uint8_t>(bytes), out, err);
}

// Checks the invariants of a container: Refs has EntityCount entries, each kind's
// entries index 0, 1, 2 ... in order, and the arrays' lengths match and add up.
void ExpectConsistent(const EntityList& l, const std::string& where) {
  ASSERT_EQ(l.Refs.size(), static_cast<size_t>(l.EntityCount)) << where;
  // Slot 0 is unused because kinds run from 1 to 7; the two range checks below protect this
  // indexing. For the kinds line, text, line the expected indices are 0, 0, 1.
  std::array<int32_t, 8> next{};
  for (const EntityRef& r : l.Refs) {
    ASSERT_GE(r.Kind, 1) << where;
    ASSERT_LE(r.Kind, 7) << where;
    EXPECT_EQ(r.Index, next[static_cast<size_t>(r.Kind)]++) << where;
  }
  // The arrays must stand in the order of the kind numbers, since counts[k] is compared with
  // next[k + 1].
  const std::array<size_t, 7> counts = {l.Lines.size(),      l.Arcs.size(),   l.Points.size(),      l.Texts.size(),
                                        l.Dimensions.size(), l.Solids.size(), l.BlockInserts.size()};
  int32_t sum = 0;
  for (size_t k = 0; k < 7; ++k) {
    EXPECT_EQ(counts[k], static_cast<size_t>(next[k + 1])) << where << " kind " << k + 1;
    sum += static_cast<int32_t>(counts[k]);
  }
  EXPECT_EQ(sum, l.EntityCount) << where;
}

void ExpectConsistent(const JwsDocument& d, const std::string& where) {
  // The cast selects the overload for a plain list; without it the call would recurse on the
  // document. Each definition is then checked as a list of its own, with indices that start again
  // at 0.
  ExpectConsistent(static_cast<const EntityList&>(d), where);
  ASSERT_EQ(d.BlockDefinitions.Size(), static_cast<size_t>(d.BlockDefinitionCount)) << where;
  for (size_t i = 0; i < d.BlockDefinitions.Size(); ++i)
    ExpectConsistent(d.BlockDefinitions.Get(i), where + " block " + std::to_string(i + 1));
  EXPECT_EQ(d.LayerGroups.size(), 16u) << where;
}

// Size of one entity's data (tag excluded) as the writer lays it out.
template <class Rec>
size_t DataSize(int32_t version, const Rec& r) {
  // A fresh writer without a header, so the buffer holds this one record and its size is the
  // record's size.
  JwsWriter w(version);
  w.Data(r);
  return w.Out().Buffer().size();
}

// ---------------------------------------------------------------------------
// Whole documents

TEST(JwsRead, MultiKindDocumentReadsBackExactly) {
  // The pairs 350/351 and 419/420 lie on either side of the two layout changes: the pen width and
  // the SXF part of dimensions. The long forms of counts and class references must give the same
  // document as the short ones.
  for (int32_t version : {300, 350, 351, 419, 420, 600, 700}) {
    SCOPED_TRACE(version);
    const JwsDocument doc = MultiKindDoc(version);
    for (bool longForms : {false, true}) {
      JwsWriteOptions opt;
      opt.longCounts = longForms;
      opt.longClassRefs = longForms;
      JwsDocument got;
      std::string err;
      ASSERT_TRUE(Parse(WriteJws(doc, opt), got, &err)) << err;
      EXPECT_TRUE(err.empty());
      EXPECT_EQ(got, doc);
      ExpectConsistent(got, "multi-kind");
    }
  }
}

TEST(JwsRead, EmptyDocumentHasSixteenScales) {
  JwsDocument doc = EmptyDoc(600);
  JwsDocument got;
  got.BlockDefinitions = {BlockDefinition{}, BlockDefinition{}};  // leftovers from an earlier read are dropped
  got.Lines.resize(9);
  ASSERT_TRUE(Parse(WriteJws(doc), got));
  EXPECT_EQ(got, doc);
  EXPECT_EQ(got.EntityCount, 0);
  EXPECT_TRUE(got.Refs.empty());
  EXPECT_EQ(got.LayerGroups[15].Scale, 150.0);
}

TEST(JwsRead, HeaderFieldOffsets) {
  // A hand-made header: values at their fixed offsets.
  std::vector<uint8_t> b(452, 0);
  std::memcpy(b.data(), "JwsDataXYZ", 10);  // bytes after the signature are not interpreted
  // The type of the argument sets how many bytes are written: an int32_t fills 4, a double 8. The
  // copy also works at offsets such as 204 that are not aligned for a double. The fields follow
  // without gaps: 204 + 16 = 220, + 128 = 348, + 24 = 372, + 80 = 452.
  auto put = [&](size_t off, auto v) { std::memcpy(b.data() + off, &v, sizeof v); };
  put(200, int32_t{351});
  put(204, 7.0);
  put(212, 8.0);
  for (int g = 0; g < 16; ++g) put(220 + 8 * g, 100.0 + g);
  for (int i = 0; i < 6; ++i) put(348 + 4 * i, int32_t{-10 - i});
  for (int i = 0; i < 10; ++i) put(372 + 8 * i, 0.5 * i);
  // Two 16-bit counts of zero complete the file; without them the parse would run out of data.
  b.insert(b.end(), {0, 0, 0, 0});  // no entities, no block definitions
  JwsDocument d;
  ASSERT_TRUE(Parse(b, d));
  EXPECT_EQ(d.Signature, "JwsData");
  EXPECT_EQ(d.Version, 351);
  EXPECT_EQ(d.HeaderReals1, (std::array<double, 2>{7.0, 8.0}));
  for (int g = 0; g < 16; ++g) EXPECT_EQ(d.LayerGroups[static_cast<size_t>(g)].Scale, 100.0 + g);
  EXPECT_EQ(d.HeaderInts, (std::array<int32_t, 6>{-10, -11, -12, -13, -14, -15}));
  EXPECT_EQ(d.HeaderReals2[9], 4.5);
}

// ---------------------------------------------------------------------------
// Layouts by version and by attribute values

TEST(JwsLayout, FixedSizesOfVersion420) {
  const int32_t v = 420;
  struct Case {
    const char* what;
    size_t got, want;
  };
  const Dimension dim = MakeDimension(1, v);
  // Each short string takes one length byte plus its text. The font name has 13 bytes and "1,820"
  // has 5, so this is 1 + 13 + 1 + 5 = 20.
  const size_t strings = 1 + dim.ValueText.FontName.size() + 1 + dim.ValueText.Content.size();
  const Text text = MakeText(1, v, "abc");
  // The attributes take 15 bytes here, so a line is 15 + 4 * 8 = 47 and an arc 15 + 7 * 8 + 4 =
  // 75. A point's tail adds 4 + 2 * 8 = 20. The parts of a dimension have no tags: 15 + 47 + 83 +
  // 20 + 2 + 94 + 140 + 40 = 441, where 2 is the mode and 94 the two SXF lines.
  const Case cases[] = {
      {"line", DataSize(v, MakeLine(1, v)), 47},
      {"arc", DataSize(v, MakeArc(1, v)), 75},
      {"point", DataSize(v, MakePoint(1, v, 1)), 35},
      {"point style 100", DataSize(v, MakePoint(1, v, kPointWithCodeStyle)), 55},
      {"text", DataSize(v, text), 83 + 1 + text.FontName.size() + 1 + 3},
      {"solid", DataSize(v, MakeSolid(1, v, 1)), 79},
      {"solid colour 10", DataSize(v, MakeSolid(1, v, kSolidWithColor)), 83},
      {"block insertion", DataSize(v, Insert(1, v, 1)), 59},
      // two of its four points carry PenStyle 100
      {"dimension", DataSize(v, dim), 15 + 47 + 83 + strings + 2 + 94 + 35 * 4 + 20 * 2},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(JwsLayout, AttributeBlockIs13BytesBefore351And15From351) {
  struct Case {
    int32_t version;
    size_t attrSize;
    uint16_t penWidth;
  };
  // The width is present in the document for each version, so for 350 the writer has to leave it
  // out and the reader has to report 0. The file is 559 bytes for 350 and 563 from 351, 2 bytes
  // more for each of the two attribute blocks.
  for (const Case& c : {Case{350, 13, 0}, Case{351, 15, 77}, Case{600, 15, 77}}) {
    SCOPED_TRACE(c.version);
    JwsDocument doc = EmptyDoc(c.version);
    Line line = MakeLine(3, 600);  // carries a PenWidth whatever the version
    line.PenWidth = 77;
    Append(doc, line);
    BlockDefinition def;
    static_cast<EntityAttributes&>(def) = Attr(4, 600);
    def.PenWidth = 77;
    def.Name = "b";
    doc.BlockDefinitions = {def};
    doc.BlockDefinitionCount = 1;
    const auto bytes = WriteJws(doc);
    // header, count, tag "CDataSen", attr + 4 f64, count, tag "CDataList",
    // attr + 12, name, count
    EXPECT_EQ(bytes.size(), 452 + 2 + 14 + c.attrSize + 32 + 2 + 15 + c.attrSize + 12 + 2 + 2);
    JwsDocument got;
    ASSERT_TRUE(Parse(bytes, got));
    ASSERT_EQ(got.Lines.size(), 1u);
    EXPECT_EQ(got.Lines[0].PenWidth, c.penWidth);
    // These fields would come out shifted if the reader took the wrong size for the attribute
    // block.
    EXPECT_EQ(got.Lines[0].Flag, line.Flag);
    EXPECT_EQ(got.Lines[0].LayerGroup, line.LayerGroup);
    EXPECT_EQ(got.Lines[0].EndX, line.EndX);
    EXPECT_EQ(got.BlockDefinitions[0].PenWidth, c.penWidth);
    EXPECT_EQ(got.BlockDefinitions[0].Flag, def.Flag);
  }
}

TEST(JwsLayout, DimensionSxfPartFrom420) {
  for (int32_t version : {351, 419, 420, 600}) {
    SCOPED_TRACE(version);
    JwsDocument doc = EmptyDoc(version);
    // The SXF part is there whatever the version; the writer drops it below 420, so the reader
    // must go by the version and not look for it.
    const Dimension full = MakeDimension(7, 600);  // with SXF parts
    Append(doc, full);
    Append(doc, MakeLine(50, version));  // must follow the dimension directly
    JwsDocument got;
    ASSERT_TRUE(Parse(WriteJws(doc), got));
    ASSERT_EQ(got.Dimensions.size(), 1u);
    ASSERT_EQ(got.Lines.size(), 1u);
    EXPECT_EQ(got.Lines[0].Group, MakeLine(50, version).Group);
    const Dimension& s = got.Dimensions[0];
    EXPECT_EQ(s.ValueText.Content, full.ValueText.Content);
    if (version >= 420) {
      EXPECT_EQ(s, full);
      continue;
    }
    // An older file holds none; the part written for it in a newer file is
    // derived from the dimension's attributes.
    EXPECT_FALSE(s.Sxf.HasValue());
    // Derived lines take over the dimension's attributes unchanged. Derived points take them too,
    // except for PenStyle, which is 0, so that they have no optional tail. Coordinates are zero.
    const DimensionSxf derived = DerivedSxf(s);
    EXPECT_EQ(derived.Mode, 0);
    for (const Line* l : {&derived.Line1, &derived.Line2}) {
      EXPECT_EQ(static_cast<const EntityAttributes&>(*l), static_cast<const EntityAttributes&>(s));
      EXPECT_EQ(l->StartX, 0.0);
      EXPECT_EQ(l->EndY, 0.0);
    }
    for (const Point* p : {&derived.Point1, &derived.Point2, &derived.Point3, &derived.Point4}) {
      EXPECT_EQ(p->PenStyle, 0);
      EXPECT_EQ(p->Group, s.Group);
      EXPECT_EQ(p->PenColor, s.PenColor);
      EXPECT_EQ(p->PenWidth, s.PenWidth);
      EXPECT_EQ(p->Layer, s.Layer);
      EXPECT_EQ(p->LayerGroup, s.LayerGroup);
      EXPECT_EQ(p->Flag, s.Flag);
      EXPECT_EQ(p->X, 0.0);
      EXPECT_EQ(p->Code, 0u);
      EXPECT_EQ(p->Scale, 0.0);
    }
  }
}

TEST(JwsLayout, OptionalTailsOfPointsAndSolids) {
  // Hand-laid bytes: the record's optional tail is read only for PenStyle 100
  // (points) and PenColor 10 (solids); otherwise the next entity follows.
  struct Case {
    const char* what;
    bool point;
    int value;
    bool tail;
  };
  const Case cases[] = {
      {"point 100", true, 100, true}, {"point 99", true, 99, false},  {"point 0", true, 0, false},
      {"solid 10", false, 10, true},  {"solid 11", false, 11, false}, {"solid 0", false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JwsWriter w(600);
    w.Header(EmptyDoc(600));
    w.Count(2);
    EntityAttributes a = Attr(1, 600);
    if (c.point)
      a.PenStyle = static_cast<uint8_t>(c.value);
    else
      a.PenColor = static_cast<uint16_t>(c.value);
    w.Tag(c.point ? kKindPoint : kKindSolid);
    w.Attr(a);
    // A point has 2 coordinates and a solid 8, numbered from 1.0, so the last one read is 2.0 or
    // 8.0. That value is checked below.
    for (int i = 0; i < (c.point ? 2 : 8); ++i) w.Out().F64(i + 1.0);
    if (c.point) w.Out().U32(1);
    if (c.tail) {
      if (c.point) {
        w.Out().U32(42);
        w.Out().F64(12.5);
        w.Out().F64(0.75);
      } else {
        w.Out().U32(0xABCDEF);
      }
    }
    // The hand-laid object takes a number like any other. Writing it without Entity does not count
    // it, so the writer's sequence is moved on here.
    ++w.State().NextIndex;
    w.Entity(kKindLine, MakeLine(2, 600));
    w.Count(0);
    JwsDocument got;
    std::string err;
    ASSERT_TRUE(Parse(w.Bytes(), got, &err)) << err;
    ASSERT_EQ(got.Lines.size(), 1u);
    // The line after the record is the real test of its length: a tail read wrongly, or missed,
    // would shift the line's tag and data.
    EXPECT_EQ(got.Lines[0], MakeLine(2, 600));
    if (c.point) {
      ASSERT_EQ(got.Points.size(), 1u);
      const Point& p = got.Points[0];
      EXPECT_EQ(p.Y, 2.0);
      EXPECT_EQ(p.Temporary, 1u);
      EXPECT_EQ(p.Code, c.tail ? 42u : 0u);
      EXPECT_EQ(p.Angle, c.tail ? 12.5 : 0.0);
      EXPECT_EQ(p.Scale, c.tail ? 0.75 : 0.0);
    } else {
      ASSERT_EQ(got.Solids.size(), 1u);
      EXPECT_EQ(got.Solids[0].Y4, 8.0);
      EXPECT_EQ(got.Solids[0].SolidColor, c.tail ? 0xABCDEFu : 0u);
    }
  }
}

TEST(JwsLayout, BlockDefinitionTime) {
  struct Case {
    uint32_t time;
    uint32_t want;  // for the second definition
    bool extraBytes;
  };
  // A time with bit 31 set is not kept: the definition's position in the list, counted from 1,
  // takes its place, and 8 extra bytes belong to it in the file. As the second definition,
  // 0xFFFFFFFF therefore reads as 2, while 0x7FFFFFFF stays as it is.
  const Case cases[] = {
      {0xFFFFFFFFu, 2, true},
      {0x80000000u, 2, true},
      {0x7FFFFFFFu, 0x7FFFFFFFu, false},
      {0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    JwsDocument doc = EmptyDoc(420);
    BlockDefinition first, second;
    first.Name = "first";
    first.Time = 0x80000001u;  // position 1
    second.Name = "second";
    second.Time = c.time;
    Append(second, MakeLine(1, 420));
    doc.BlockDefinitions = {first, second};
    doc.BlockDefinitionCount = 2;
    const auto bytes = WriteJws(doc);
    JwsWriteOptions noExtra;
    noExtra.timeExtraBytes = false;
    // The first definition's time has bit 31 set in each case and accounts for 8 of the bytes; the
    // second adds another 8 when its own bit is set.
    EXPECT_EQ(bytes.size() - WriteJws(doc, noExtra).size(), c.extraBytes ? 16u : 8u);
    JwsDocument got;
    ASSERT_TRUE(Parse(bytes, got));
    ASSERT_EQ(got.BlockDefinitionCount, 2);
    EXPECT_EQ(got.BlockDefinitions[0].Time, 1u);
    EXPECT_EQ(got.BlockDefinitions[1].Time, c.want);
    const BlockDefinition read = got.BlockDefinitions.Get(1);
    EXPECT_EQ(read.Name, "second");
    ASSERT_EQ(read.Lines.size(), 1u);
    // The entity behind the time and name reads correctly just when the extra bytes were skipped,
    // or not expected, as the case demands.
    EXPECT_EQ(read.Lines[0], MakeLine(1, 420));
  }
}

// ---------------------------------------------------------------------------
// Class tags and numbering

// A header followed by hand-written tags and writer-made entity data.
struct Stream {
  JwsWriter w{600};
  Stream() { w.Header(EmptyDoc(600)); }
  // Writes straight to the output, without the writer's own numbering. A test that uses Tag and
  // NewClass has to work out class numbers itself, counting each new class and each object from 1.
  void Tag(uint16_t t) { w.Out().U16(t); }
  // A new class is announced by 0xFFFF, a 16-bit version, a 16-bit name length and the name
  // without a terminator. "CDataSen" thus takes 6 + 8 = 14 bytes.
  void NewClass(const char* name) {
    w.Out().U16(0xFFFF);
    w.Out().U16(600);
    w.Out().U16(static_cast<uint16_t>(std::strlen(name)));
    w.Out().Bytes(name);
  }
  std::vector<uint8_t> Bytes() { return w.Bytes(); }
};

TEST(JwsClasses, NumbersAreSharedAcrossBothLists) {
  // Numbering: "CDataSen" 1, line 2, line 3, "CDataMoji" 4, text 5,
  // "CDataList" 6, definition 7, its line 8, its text 9, definition 10 ...
  Stream s;
  s.w.Count(3);
  s.NewClass("CDataSen");
  s.w.Data(MakeLine(1, 600));
  s.Tag(0x8001);
  s.w.Data(MakeLine(2, 600));
  s.NewClass("CDataMoji");
  s.w.Data(MakeText(3, 600, "t"));
  s.w.Count(2);
  s.NewClass("CDataList");
  BlockDefinition def;
  def.Name = "one";
  s.w.Attr(def);
  // Stands for the number, the referenced flag and the time, 4 bytes each. A zero time has bit 31
  // clear, so no extra bytes follow.
  s.w.Out().Zeros(12);
  WriteArchiveString(s.w.Out(), def.Name);
  s.w.Count(2);
  // The high bit marks a reference to a class and the rest is its number. 0x8004 names the class
  // introduced in the top-level list, which shows that numbering does not restart inside a
  // definition.
  s.Tag(0x8004);
  s.w.Data(MakeText(4, 600, "in block"));
  s.Tag(0x8001);
  s.w.Data(MakeLine(5, 600));
  s.Tag(0x8006);  // second definition by reference
  s.w.Attr(def);
  s.w.Out().Zeros(12);
  WriteArchiveString(s.w.Out(), "two");
  s.w.Count(1);
  s.NewClass("CDataTen");  // takes number 11 ...
  s.w.Data(MakePoint(6, 600, 1));
  // ... which a reference in the same definition must not need: count was 1.
  JwsDocument got;
  std::string err;
  ASSERT_TRUE(Parse(s.Bytes(), got, &err)) << err;
  EXPECT_EQ(got.Refs, (std::vector<EntityRef>{{kKindLine, 0}, {kKindLine, 1}, {kKindText, 0}}));
  ASSERT_EQ(got.BlockDefinitionCount, 2);
  const BlockDefinition b1 = got.BlockDefinitions.Get(0);
  // The references keep the order in the stream, text before line, with each kind's index starting
  // at 0 for this definition.
  EXPECT_EQ(b1.Refs, (std::vector<EntityRef>{{kKindText, 0}, {kKindLine, 0}}));
  EXPECT_EQ(b1.Texts.at(0).Content, "in block");
  EXPECT_EQ(b1.Lines.at(0), MakeLine(5, 600));
  const BlockDefinition b2 = got.BlockDefinitions.Get(1);
  EXPECT_EQ(b2.Name, "two");
  EXPECT_EQ(b2.Points.at(0), MakePoint(6, 600, 1));
  EXPECT_EQ(got.Lines.size(), 2u);  // the definitions' entities stay in their own arrays
  ExpectConsistent(got, "shared numbers");
}

TEST(JwsClasses, WriterNumbersMatchTheFormat) {
  // The writer's own tags for line, line, text: FF FF ... "CDataSen", 01 80, FF FF ... "CDataMoji".
  JwsDocument doc = EmptyDoc(600);
  Append(doc, MakeLine(1, 600));
  Append(doc, MakeLine(2, 600));
  Text text = MakeText(3, 600, "");
  text.FontName.clear();
  Append(doc, text);
  BlockDefinition def;
  Append(def, MakeText(4, 600, ""));
  doc.BlockDefinitions = {def};
  const auto b = WriteJws(doc);
  // p walks the file tag by tag, starting behind the 452-byte header and the 2-byte entity count.
  // Each step adds the tag size and the data size, so a change to a record's layout needs these
  // sums changed too.
  size_t p = 452 + 2;
  EXPECT_EQ(b[p], 0xFF);
  EXPECT_EQ(b[p + 4], 8);
  // 14 bytes of tag for "CDataSen" and 47 bytes of line data. The second line's tag is then the
  // 2-byte reference 0x8001, low byte first.
  p += 14 + 47;
  EXPECT_EQ(b[p], 0x01);
  EXPECT_EQ(b[p + 1], 0x80);
  p += 2 + 47;
  EXPECT_EQ(std::string(b.begin() + static_cast<long>(p) + 6, b.begin() + static_cast<long>(p) + 15), "CDataMoji");
  p += 15 + 83 + 2 + 2;  // text with two empty strings; block definition count
  EXPECT_EQ(std::string(b.begin() + static_cast<long>(p) + 6, b.begin() + static_cast<long>(p) + 15), "CDataList");
  // Passes the tag, the attributes, 12 bytes of number, flag and time, the length byte of the
  // empty name and the entity count, to reach the tag of the definition's text.
  p += 15 + 15 + 12 + 1 + 2;
  EXPECT_EQ(b[p], 0x04);  // "CDataMoji" is number 4
  EXPECT_EQ(b[p + 1], 0x80);
}

TEST(JwsClasses, ReintroducedClassTakesTheNewNumber) {
  struct Case {
    uint16_t laterTag;
    bool ok;
  };
  // Naming the class again moves it from number 1 to number 4. The fourth object can then refer to
  // 4, while 1 no longer resolves although it did for the second object.
  for (const Case& c : {Case{0x8004, true}, Case{0x8001, false}}) {
    SCOPED_TRACE(c.laterTag);
    Stream s;
    s.w.Count(4);
    s.NewClass("CDataSen");      // 1
    s.w.Data(MakeLine(1, 600));  // 2
    s.Tag(0x8001);
    s.w.Data(MakeLine(1, 600));  // 3
    s.NewClass("CDataSen");      // 4
    s.w.Data(MakeLine(2, 600));  // 5
    s.Tag(c.laterTag);
    s.w.Data(MakeLine(3, 600));
    s.w.Count(0);
    JwsDocument got;
    EXPECT_EQ(Parse(s.Bytes(), got), c.ok);
    if (c.ok) {
      EXPECT_EQ(got.Lines.size(), 4u);
    }
  }
}

TEST(JwsClasses, LongClassReference) {
  Stream s;
  s.w.Count(2);
  s.NewClass("CDataEnko");
  s.w.Data(MakeArc(1, 600));
  // 0x7FFF says that a 32-bit reference follows. There the class mark is bit 31, so 0x80000001
  // means class 1, the same as the short form 0x8001.
  s.Tag(0x7FFF);
  s.w.Out().U32(0x80000001u);
  s.w.Data(MakeArc(2, 600));
  s.w.Count(0);
  JwsDocument got;
  ASSERT_TRUE(Parse(s.Bytes(), got));
  EXPECT_EQ(got.Arcs, (std::vector<Arc>{MakeArc(1, 600), MakeArc(2, 600)}));
}

TEST(JwsClasses, UnresolvableTagsFail) {
  struct Case {
    const char* what;
    std::function<void(Stream&)> entity;  // writes the second top-level object
  };
  const Case cases[] = {
      {"unknown class name",
       [](Stream& s) {
         s.NewClass("CDataFoo");
         s.w.Data(MakeLine(2, 600));
       }},
      {"name differs in case",
       [](Stream& s) {
         s.NewClass("CDATASEN");
         s.w.Data(MakeLine(2, 600));
       }},
      {"block definition class in the entity list",
       [](Stream& s) {
         s.NewClass("CDataList");
         s.w.Data(MakeLine(2, 600));
       }},
      {"number of no class",
       [](Stream& s) {
         s.Tag(0x8005);
         s.w.Data(MakeLine(2, 600));
       }},
      {"number of an object",
       [](Stream& s) {
         s.Tag(0x8002);
         s.w.Data(MakeLine(2, 600));
       }},
      {"tag below 0x8000",
       [](Stream& s) {
         s.Tag(0x0001);
         s.w.Data(MakeLine(2, 600));
       }},
      {"long reference to no class",
       [](Stream& s) {
         s.Tag(0x7FFF);
         s.w.Out().U32(0x80000009u);
         s.w.Data(MakeLine(2, 600));
       }},
  };
  // Number 1 is the class and number 2 the first line, so 0x8002 points at an object and 0x8005 at
  // nothing. The data after each bad tag is a complete line, which leaves the tag as the cause of
  // the failure.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stream s;
    s.w.Count(2);
    s.NewClass("CDataSen");
    s.w.Data(MakeLine(1, 600));
    c.entity(s);
    s.w.Count(0);
    JwsDocument got;
    std::string err;
    EXPECT_FALSE(Parse(s.Bytes(), got, &err));
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(got.Lines.size(), 1u);  // what precedes the failure is kept
  }
}

TEST(JwsClasses, BlockDefinitionTagMustNameCDataList) {
  struct Case {
    const char* what;
    std::function<void(Stream&)> tag;
    bool ok;
  };
  const Case cases[] = {
      {"new CDataList", [](Stream& s) { s.NewClass("CDataList"); }, true},
      {"new other class", [](Stream& s) { s.NewClass("CDataSen"); }, false},
      {"reference to an entity class", [](Stream& s) { s.Tag(0x8001); }, false},
      {"reference to no class", [](Stream& s) { s.Tag(0x8003); }, false},
  };
  // The class of the line has number 1 and the line number 2, so 0x8003 is not taken by anything
  // yet. The definition after the tag is complete in each case, so the tag alone decides the
  // result.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stream s;
    s.w.Count(1);
    s.NewClass("CDataSen");
    s.w.Data(MakeLine(1, 600));
    s.w.Count(1);
    c.tag(s);
    BlockDefinition def;
    s.w.Attr(def);
    s.w.Out().Zeros(12);
    WriteArchiveString(s.w.Out(), "n");
    s.w.Count(0);
    JwsDocument got;
    EXPECT_EQ(Parse(s.Bytes(), got), c.ok);
  }
}

// ---------------------------------------------------------------------------
// Counts

TEST(JwsCounts, SignedAndOversizedCounts) {
  // The two counts treat bit 31 differently: an entity count with it set is an error, while a
  // block definition count with it set reads as no definitions and is reported as 0. A positive
  // count larger than the data fails for both.
  struct Case {
    const char* what;
    uint32_t entCount, defCount;
    bool ok;
    int32_t wantDefs;
  };
  // The body after the counts holds one line and nothing else.
  const Case cases[] = {
      {"entity count via 0xFFFF + u32", 1, 0, true, 0},
      {"entity count with bit 31", 0x80000001u, 0, false, 0},
      {"entity count far beyond the data", 0x7FFFFFFFu, 0, false, 0},
      {"entity count one beyond the data", 2, 0, false, 0},
      {"block definition count with bit 31", 1, 0x80000000u, true, 0},
      {"block definition count 0xFFFFFFFF", 1, 0xFFFFFFFFu, true, 0},
      {"block definition count beyond the data", 1, 0x7FFFFFFFu, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JwsWriteOptions opt;
    // The long form is 0xFFFF followed by 32 bits, which lets the cases use values that a 16-bit
    // count cannot hold. The first count begins right behind the header, at offset 452.
    opt.longCounts = true;
    JwsWriter w(600, opt);
    w.Header(EmptyDoc(600));
    w.Count(c.entCount);
    w.Entity(kKindLine, MakeLine(1, 600));
    w.Count(c.defCount);
    const auto bytes = w.Bytes();
    EXPECT_EQ(bytes[452], 0xFF);
    EXPECT_EQ(bytes[453], 0xFF);
    JwsDocument got;
    std::string err;
    EXPECT_EQ(Parse(bytes, got, &err), c.ok) << err;
    if (c.ok) {
      EXPECT_EQ(got.EntityCount, 1);
      EXPECT_EQ(got.BlockDefinitionCount, c.wantDefs);
      EXPECT_TRUE(got.BlockDefinitions.Empty());
    } else {
      EXPECT_FALSE(err.empty());
    }
  }
}

TEST(JwsCounts, BlockDefinitionEntityCountBeyondTheData) {
  JwsDocument doc = EmptyDoc(600);
  BlockDefinition def;
  Append(def, MakeLine(1, 600));
  doc.BlockDefinitions = {def};
  auto bytes = WriteJws(doc);
  // The definition's count is the 2 bytes before its one line (2 + 14 + 47).
  const size_t at = bytes.size() - (14 + 47) - 2;
  ASSERT_EQ(bytes[at], 1);
  // With the low byte 2 the counts are 2, 4098 and 65026. None of them is 0xFFFF, which would
  // switch to the long form, and each asks for more than the one line present.
  for (uint8_t hi : {0x00, 0x10, 0xFE}) {
    bytes[at] = 2;
    bytes[at + 1] = hi;
    JwsDocument got;
    EXPECT_FALSE(Parse(bytes, got)) << int{hi};
  }
}

// ---------------------------------------------------------------------------
// Truncation

// The block definitions a read kept before it failed: those before the last
// as written, the last with the first of its entities (its name only when it
// was read whole), all in the shared list one after the other.
void ExpectDefinitionsReadUpTo(const BlockDefinitionList& got, const BlockDefinitionList& written, size_t cut) {
  ASSERT_LE(got.Size(), written.Size()) << cut;
  // Running totals over the definitions. Each one has to begin where the one before ended: with 4
  // entities and the name "door" in the first, the second starts at reference 4 and name offset 4.
  uint32_t ref = 0, name = 0;
  for (size_t i = 0; i < got.Size(); ++i) {
    const StoredBlockDefinition& d = got[i];
    ASSERT_EQ(d.FirstRef, ref) << cut;
    ASSERT_EQ(d.NameStart, name) << cut;
    ref += d.RefCount;
    name += d.NameSize;
    const BlockDefinition read = got.Get(i);
    const BlockDefinition whole = written.Get(i);
    if (i + 1 < got.Size()) {
      ASSERT_EQ(read, whole) << cut << " definition " << i;
      continue;
    }
    ASSERT_LE(read.Refs.size(), whole.Refs.size()) << cut;
    // A partly read name must be dropped and not kept as a shortened one.
    ASSERT_TRUE(read.Name.empty() || read.Name == whole.Name) << cut;
    for (size_t e = 0; e < read.Refs.size(); ++e) {
      ASSERT_EQ(read.Refs[e], whole.Refs[e]) << cut;
      // The visitor gives the record with its own type, which then selects the array of the same
      // type in the written definition. The index is valid there because the two references were
      // just found equal.
      VisitEntity(read, read.Refs[e], [&]<class Rec>(const Rec& r) {
        EXPECT_EQ(r, ArchiveClassOf<Rec>::Records(whole)[static_cast<size_t>(whole.Refs[e].Index)]) << cut;
      });
    }
  }
  // The shared lists must end with the last definition, so a reference or name bytes from an
  // entity that failed halfway would be caught here.
  EXPECT_EQ(ref, got.Entities.Refs.size()) << cut;
  EXPECT_EQ(name, got.Names.size()) << cut;
}

TEST(JwsTruncation, EveryCutFails) {
  for (int32_t version : {350, 420}) {
    SCOPED_TRACE(version);
    const JwsDocument doc = MultiKindDoc(version);
    const auto bytes = WriteJws(doc);
    JwsDocument full;
    // The uncut file must parse first; otherwise the failures below would prove nothing about the
    // cuts.
    ASSERT_TRUE(Parse(bytes, full));
    // The top-level list ends where the block definition count begins.
    JwsWriter top(version);
    top.Header(doc);
    top.List(doc);
    // Header and list written by a separate writer give the offset where the top-level list ends.
    // Cuts behind it can affect just the block definitions.
    const size_t topEnd = top.Out().Buffer().size();
    // Tries each shorter prefix, starting with the empty file. Each must fail with a message,
    // since the last byte still belongs to the last entity.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
      JwsDocument got;
      std::string err;
      const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
      ASSERT_FALSE(Parse(part, got, &err)) << cut;
      ASSERT_FALSE(err.empty()) << cut;
      if (cut > topEnd) {
        // Failing inside the block definitions keeps the whole top-level list.
        ASSERT_EQ(static_cast<const EntityList&>(got), static_cast<const EntityList&>(doc)) << cut;
      }
      ExpectDefinitionsReadUpTo(got.BlockDefinitions, doc.BlockDefinitions, cut);
    }
  }
}

// ---------------------------------------------------------------------------
// Files

class JwsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep the folders apart when tests run at the same time.
    dir_ = fs::temp_directory_path() / ("tenzu_jws_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const fs::path p = dir_ / name;
    // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
    // before the path is returned.
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return p.string();
  }
  fs::path dir_;
};

TEST_F(JwsFiles, IsJwsFile) {
  auto bytesOf = [](std::string s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool want;
  };
  const Case cases[] = {
      {"six.jws", bytesOf("JwsDat"), false},
      {"seventh.jws", bytesOf("JwsDatX and more"), false},
      {"lower.jws", bytesOf("jwsData"), false},
      {"exact.jws", bytesOf("JwsData"), true},
      {"anything.jws", bytesOf("JwsData\xFF\x00garbage"), true},
      {"empty.jws", {}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsJwsFile(Write(c.name, c.bytes)), c.want) << c.name;
  EXPECT_FALSE(IsJwsFile((dir_ / "missing.jws").string()));
  // The probe tells a file it cannot read from one without the signature.
  EXPECT_EQ(ProbeJwsFile((dir_ / "missing.jws").string()), JwsProbe::Unreadable);
  // Three readable bytes are too few for the 7-byte signature, which counts as not being a JWS
  // file and not as a read error.
  EXPECT_EQ(ProbeJwsFile(Write("short.jws", std::vector<uint8_t>{0x4A, 0x77, 0x73})), JwsProbe::NotJws);
  fs::create_directory(dir_ / "folder.jws");
  EXPECT_FALSE(IsJwsFile((dir_ / "folder.jws").string()));
}

TEST_F(JwsFiles, ReadJwsFile) {
  const JwsDocument doc = MultiKindDoc(600);
  JwsDocument got;
  ASSERT_TRUE(ReadJwsFile(Write("doc.jws", WriteJws(doc)), got));
  EXPECT_EQ(got, doc);
  auto bytes = WriteJws(doc);
  bytes.insert(bytes.end(), {1, 2, 3});  // nothing after the last definition is read
  ASSERT_TRUE(ReadJwsFile(Write("tail.jws", bytes), got));
  EXPECT_EQ(got, doc);

  fs::create_directory(dir_ / "folder.jws");
  for (const fs::path& p : {dir_ / "missing.jws", dir_ / "folder.jws"}) {
    // Filled before each attempt, so the zero count afterwards shows that old content is dropped
    // even when the file cannot be read.
    got = doc;
    EXPECT_FALSE(ReadJwsFile(p.string(), got)) << p;
    EXPECT_EQ(got.EntityCount, 0) << p;  // cleared first
  }
  // Three of the ten bytes removed are the ones added above, so the cut takes 7 bytes from the
  // last line's data.
  bytes.resize(bytes.size() - 10);
  EXPECT_FALSE(ReadJwsFile(Write("cut.jws", bytes), got));
}

// Every real figure file reads to its last block definition; written again
// with the same numbering it gives back the file's bytes (the 193 bytes that
// are not interpreted aside), which shows that every byte went to the field
// it belongs to.
TEST(JwsSamples, RealFilesReadCompletely) {
  const fs::path dir = fs::path(TENZU_TEST_DATA) / "samples" / "jws";
  size_t files = 0;
  std::set<int32_t> versions;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string path = e.path().string();
    SCOPED_TRACE(path);
    ++files;
    EXPECT_TRUE(IsJwsFile(path));
    JwsDocument d;
    ASSERT_TRUE(ReadJwsFile(path, d));
    std::vector<uint8_t> raw;
    // Reading from disk and parsing the same bytes from memory must give equal documents.
    ASSERT_TRUE(ReadWholeFile(path, raw));
    std::string err;
    JwsDocument again;
    ASSERT_TRUE(ParseJws(raw, again, &err)) << err;
    EXPECT_EQ(again, d);
    versions.insert(d.Version);
    ExpectConsistent(d, path);
    EXPECT_GT(d.EntityCount + d.BlockDefinitionCount, 0);

    JwsWriter w(d.Version);
    w.Document(d);
    const std::vector<uint8_t> re = w.Bytes();
    // The file may be longer than the rewritten bytes, as data behind the last definition is not
    // read. It must not be shorter, because the comparison below walks the file for the full
    // length of the rewritten bytes.
    ASSERT_LE(re.size(), raw.size());
    EXPECT_TRUE(std::equal(re.begin(), re.begin() + 7, raw.begin()));
    // The comparison skips from the 7-byte signature to offset 200, where the version begins, and
    // must then run to the end without a difference.
    const auto mismatch = std::mismatch(re.begin() + 200, re.end(), raw.begin() + 200);
    EXPECT_EQ(mismatch.first, re.end()) << "first difference at " << (mismatch.first - re.begin());
  }
  // Guards against samples that are missing or not picked up. Adding a file to the folder means
  // updating this number, and the version set if it brings a new one.
  EXPECT_EQ(files, 10u);
  EXPECT_EQ(versions, (std::set<int32_t>{351, 420, 600}));
}

}  // namespace
}  // namespace tenzu
