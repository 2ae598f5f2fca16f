#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <cstring>

#include <unistd.h>

#include "formats/jwsunit.h"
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

TEntBase Attr(uint32_t seed, int32_t version, uint8_t penStyle = 2, uint16_t penColor = 3) {
  TEntBase b;
  b.Group = 1000 + seed;
  b.PenStyle = penStyle;
  b.PenColor = penColor;
  b.PenWidth = version >= 351 ? static_cast<uint16_t>(40 + seed) : 0;
  b.Layer = static_cast<uint16_t>(seed % 16);
  b.LayerGroup = static_cast<uint16_t>((seed + 5) % 16);
  b.Flag = static_cast<uint16_t>(0x100 + seed);
  return b;
}

template <class Rec>
Rec WithAttr(const TEntBase& b) {
  Rec r;
  static_cast<TEntBase&>(r) = b;
  return r;
}

TEntSen Line(uint32_t s, int32_t v) {
  auto r = WithAttr<TEntSen>(Attr(s, v));
  r.StartX = s + 0.5;
  r.StartY = -1.25 * s;
  r.EndX = 1e9 + s;
  r.EndY = -0.0;
  return r;
}

TEntEnko Arc(uint32_t s, int32_t v) {
  auto r = WithAttr<TEntEnko>(Attr(s, v, 1, 7));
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

TEntTen Point(uint32_t s, int32_t v, uint8_t penStyle) {
  auto r = WithAttr<TEntTen>(Attr(s, v, penStyle));
  r.X = s * 1.5;
  r.Y = -2.0;
  r.Temporary = s % 2;
  if (penStyle == kPointWithCodeStyle) {
    r.Code = 5 + s;
    r.Angle = 45.0;
    r.Scale = 2.5;
  }
  return r;
}

TEntMoji Text(uint32_t s, int32_t v, std::string text) {
  auto r = WithAttr<TEntMoji>(Attr(s, v, 1, 2));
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
  r.Text = std::move(text);
  return r;
}

TEntSunpo Dimension(uint32_t s, int32_t v) {
  auto r = WithAttr<TEntSunpo>(Attr(s, v, 4, 5));
  r.Line = Line(s + 1, v);
  r.Moji = Text(s + 2, v, "1,820");
  if (v >= 420) {
    r.SxfMode = 3;
    r.SxfLine1 = Line(s + 3, v);
    r.SxfLine2 = Line(s + 4, v);
    r.SxfPoint1 = Point(s + 5, v, kPointWithCodeStyle);
    r.SxfPoint2 = Point(s + 6, v, 1);
    r.SxfPoint3 = Point(s + 7, v, kPointWithCodeStyle);
    r.SxfPoint4 = Point(s + 8, v, 0);
  } else {
    // What a file without SXF parts reads as.
    const TEntBase& b = r;
    static_cast<TEntBase&>(r.SxfLine1) = b;
    static_cast<TEntBase&>(r.SxfLine2) = b;
    for (TEntTen* p : {&r.SxfPoint1, &r.SxfPoint2, &r.SxfPoint3, &r.SxfPoint4}) {
      static_cast<TEntBase&>(*p) = b;
      p->PenStyle = 0;
    }
  }
  return r;
}

TEntSolid Solid(uint32_t s, int32_t v, uint16_t penColor) {
  auto r = WithAttr<TEntSolid>(Attr(s, v, 1, penColor));
  r.X1 = 1;
  r.Y1 = 2;
  r.X2 = 3;
  r.Y2 = 4;
  r.X3 = 5;
  r.Y3 = 6;
  r.X4 = 7;
  r.Y4 = 8 + s;
  if (penColor == kSolidWithColor) r.SolidColor = 0x00336699;
  return r;
}

TEntBlock Insert(uint32_t s, int32_t v, uint32_t number) {
  auto r = WithAttr<TEntBlock>(Attr(s, v));
  r.X = 10;
  r.Y = 20;
  r.ScaleX = 1;
  r.ScaleY = -1;
  r.Angle = 30;
  r.BlockNumber = number;
  return r;
}

TJwsData EmptyDoc(int32_t version) {
  TJwsData d;
  d.Magic = "JwsData";
  d.Version = version;
  d.HeaderReals1 = {1.5, -2.5};
  d.HeaderInts = {1, -2, 3, 4, 5, 0x7FFFFFFF};
  for (size_t i = 0; i < d.HeaderReals2.size(); ++i) d.HeaderReals2[i] = 0.125 * static_cast<double>(i);
  d.LayerGroups.assign(16, TLayerGroup{});
  for (size_t g = 0; g < 16; ++g) d.LayerGroups[g].Scale = g == 0 ? 1.0 : 10.0 * static_cast<double>(g);
  return d;
}

// Every kind at top level and in two block definitions, with both variants
// of points and solids, in the layout a file of `version` can hold.
TJwsData MultiKindDoc(int32_t version) {
  TJwsData d = EmptyDoc(version);
  const int32_t v = version;
  Append(d, Line(1, v));
  Append(d, Arc(2, v));
  Append(d, Point(3, v, kPointWithCodeStyle));
  Append(d, Point(4, v, 1));
  Append(d, Text(5, v, "\x95\xBD\x96\xCA\x90\x7D"));  // Shift-JIS text
  Append(d, Line(6, v));
  Append(d, Dimension(7, v));
  Append(d, Solid(8, v, kSolidWithColor));
  Append(d, Solid(9, v, 1));
  Append(d, Insert(10, v, 2));
  Append(d, Text(11, v, std::string(300, 'x')));  // long string form

  TEntBlockDef a;
  static_cast<TEntBase&>(a) = Attr(20, v);
  a.Number = 1;
  a.Referenced = 1;
  a.Time = 0x5E000000;
  a.Name = "door";
  Append(a, Line(21, v));
  Append(a, Text(22, v, "A"));
  Append(a, Point(23, v, kPointWithCodeStyle));
  Append(a, Arc(24, v));
  TEntBlockDef b;
  static_cast<TEntBase&>(b) = Attr(30, v);
  b.Number = 2;
  b.Name = "";
  Append(b, Solid(31, v, kSolidWithColor));
  Append(b, Insert(32, v, 1));
  Append(b, Dimension(33, v));
  Append(b, Line(34, v));
  d.BlockDefs = {a, b};
  d.BlockDefCount = 2;
  return d;
}

bool Parse(const std::vector<uint8_t>& bytes, TJwsData& out, std::string* err = nullptr) {
  return ParseJws(std::span<const uint8_t>(bytes), out, err);
}

// Checks the invariants of a container: Refs has EntCount entries, each kind's
// entries index 0, 1, 2 ... in order, and the arrays' lengths match and add up.
void ExpectConsistent(const TEntList& l, const std::string& where) {
  ASSERT_EQ(l.Refs.size(), static_cast<size_t>(l.EntCount)) << where;
  std::array<int32_t, 8> next{};
  for (const TEntRef& r : l.Refs) {
    ASSERT_GE(r.Kind, 1) << where;
    ASSERT_LE(r.Kind, 7) << where;
    EXPECT_EQ(r.Index, next[static_cast<size_t>(r.Kind)]++) << where;
  }
  const std::array<size_t, 7> counts = {l.Sens.size(),   l.Enkos.size(),  l.Tens.size(), l.Mojis.size(),
                                        l.Sunpos.size(), l.Solids.size(), l.Blocks.size()};
  int32_t sum = 0;
  for (size_t k = 0; k < 7; ++k) {
    EXPECT_EQ(counts[k], static_cast<size_t>(next[k + 1])) << where << " kind " << k + 1;
    sum += static_cast<int32_t>(counts[k]);
  }
  EXPECT_EQ(sum, l.EntCount) << where;
}

void ExpectConsistent(const TJwsData& d, const std::string& where) {
  ExpectConsistent(static_cast<const TEntList&>(d), where);
  ASSERT_EQ(d.BlockDefs.size(), static_cast<size_t>(d.BlockDefCount)) << where;
  for (size_t i = 0; i < d.BlockDefs.size(); ++i)
    ExpectConsistent(d.BlockDefs[i], where + " block " + std::to_string(i + 1));
  EXPECT_EQ(d.LayerGroups.size(), 16u) << where;
}

// Size of one entity's data (tag excluded) as the writer lays it out.
template <class Rec>
size_t DataSize(int32_t version, const Rec& r) {
  JwsWriter w(version);
  w.Data(r);
  return w.Out().Buffer().size();
}

// ---------------------------------------------------------------------------
// Whole documents

TEST(JwsRead, MultiKindDocumentReadsBackExactly) {
  for (int32_t version : {300, 350, 351, 419, 420, 600, 700}) {
    SCOPED_TRACE(version);
    const TJwsData doc = MultiKindDoc(version);
    for (bool longForms : {false, true}) {
      JwsWriteOptions opt;
      opt.longCounts = longForms;
      opt.longClassRefs = longForms;
      TJwsData got;
      std::string err;
      ASSERT_TRUE(Parse(WriteJws(doc, opt), got, &err)) << err;
      EXPECT_TRUE(err.empty());
      EXPECT_EQ(got, doc);
      ExpectConsistent(got, "multi-kind");
    }
  }
}

TEST(JwsRead, EmptyDocumentHasSixteenScales) {
  TJwsData doc = EmptyDoc(600);
  TJwsData got;
  got.BlockDefs.resize(3);  // leftovers from an earlier read are dropped
  got.Sens.resize(9);
  ASSERT_TRUE(Parse(WriteJws(doc), got));
  EXPECT_EQ(got, doc);
  EXPECT_EQ(got.EntCount, 0);
  EXPECT_TRUE(got.Refs.empty());
  EXPECT_EQ(got.LayerGroups[15].Scale, 150.0);
}

TEST(JwsRead, HeaderFieldOffsets) {
  // A hand-made header: values at their fixed offsets.
  std::vector<uint8_t> b(452, 0);
  std::memcpy(b.data(), "JwsDataXYZ", 10);  // bytes after the signature are not interpreted
  auto put = [&](size_t off, auto v) { std::memcpy(b.data() + off, &v, sizeof v); };
  put(200, int32_t{351});
  put(204, 7.0);
  put(212, 8.0);
  for (int g = 0; g < 16; ++g) put(220 + 8 * g, 100.0 + g);
  for (int i = 0; i < 6; ++i) put(348 + 4 * i, int32_t{-10 - i});
  for (int i = 0; i < 10; ++i) put(372 + 8 * i, 0.5 * i);
  b.insert(b.end(), {0, 0, 0, 0});  // no entities, no block definitions
  TJwsData d;
  ASSERT_TRUE(Parse(b, d));
  EXPECT_EQ(d.Magic, "JwsData");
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
  const TEntSunpo dim = Dimension(1, v);
  const size_t strings = 1 + dim.Moji.FontName.size() + 1 + dim.Moji.Text.size();
  const TEntMoji text = Text(1, v, "abc");
  const Case cases[] = {
      {"line", DataSize(v, Line(1, v)), 47},
      {"arc", DataSize(v, Arc(1, v)), 75},
      {"point", DataSize(v, Point(1, v, 1)), 35},
      {"point style 100", DataSize(v, Point(1, v, kPointWithCodeStyle)), 55},
      {"text", DataSize(v, text), 83 + 1 + text.FontName.size() + 1 + 3},
      {"solid", DataSize(v, Solid(1, v, 1)), 79},
      {"solid colour 10", DataSize(v, Solid(1, v, kSolidWithColor)), 83},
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
  for (const Case& c : {Case{350, 13, 0}, Case{351, 15, 77}, Case{600, 15, 77}}) {
    SCOPED_TRACE(c.version);
    TJwsData doc = EmptyDoc(c.version);
    TEntSen line = Line(3, 600);  // carries a PenWidth whatever the version
    line.PenWidth = 77;
    Append(doc, line);
    TEntBlockDef def;
    static_cast<TEntBase&>(def) = Attr(4, 600);
    def.PenWidth = 77;
    def.Name = "b";
    doc.BlockDefs = {def};
    doc.BlockDefCount = 1;
    const auto bytes = WriteJws(doc);
    // header, count, tag "CDataSen", attr + 4 f64, count, tag "CDataList",
    // attr + 12, name, count
    EXPECT_EQ(bytes.size(), 452 + 2 + 14 + c.attrSize + 32 + 2 + 15 + c.attrSize + 12 + 2 + 2);
    TJwsData got;
    ASSERT_TRUE(Parse(bytes, got));
    ASSERT_EQ(got.Sens.size(), 1u);
    EXPECT_EQ(got.Sens[0].PenWidth, c.penWidth);
    EXPECT_EQ(got.Sens[0].Flag, line.Flag);
    EXPECT_EQ(got.Sens[0].LayerGroup, line.LayerGroup);
    EXPECT_EQ(got.Sens[0].EndX, line.EndX);
    EXPECT_EQ(got.BlockDefs.at(0).PenWidth, c.penWidth);
    EXPECT_EQ(got.BlockDefs.at(0).Flag, def.Flag);
  }
}

TEST(JwsLayout, DimensionSxfPartFrom420) {
  for (int32_t version : {351, 419, 420, 600}) {
    SCOPED_TRACE(version);
    TJwsData doc = EmptyDoc(version);
    const TEntSunpo full = Dimension(7, 600);  // with SXF parts
    Append(doc, full);
    Append(doc, Line(50, version));  // must follow the dimension directly
    TJwsData got;
    ASSERT_TRUE(Parse(WriteJws(doc), got));
    ASSERT_EQ(got.Sunpos.size(), 1u);
    ASSERT_EQ(got.Sens.size(), 1u);
    EXPECT_EQ(got.Sens[0].Group, Line(50, version).Group);
    const TEntSunpo& s = got.Sunpos[0];
    EXPECT_EQ(s.Moji.Text, full.Moji.Text);
    if (version >= 420) {
      EXPECT_EQ(s, full);
      continue;
    }
    EXPECT_EQ(s.SxfMode, 0);
    for (const TEntSen* l : {&s.SxfLine1, &s.SxfLine2}) {
      EXPECT_EQ(static_cast<const TEntBase&>(*l), static_cast<const TEntBase&>(s));
      EXPECT_EQ(l->StartX, 0.0);
      EXPECT_EQ(l->EndY, 0.0);
    }
    for (const TEntTen* p : {&s.SxfPoint1, &s.SxfPoint2, &s.SxfPoint3, &s.SxfPoint4}) {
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
      {"point 100", true, 100, true}, {"point 99", true, 99, false}, {"point 0", true, 0, false},
      {"solid 10", false, 10, true},  {"solid 11", false, 11, false}, {"solid 0", false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JwsWriter w(600);
    w.Header(EmptyDoc(600));
    w.Count(2);
    TEntBase a = Attr(1, 600);
    if (c.point) a.PenStyle = static_cast<uint8_t>(c.value);
    else a.PenColor = static_cast<uint16_t>(c.value);
    w.Tag(c.point ? ekTen : ekSolid);
    w.Attr(a);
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
    ++w.State().NextIndex;
    w.Entity(ekSen, Line(2, 600));
    w.Count(0);
    TJwsData got;
    std::string err;
    ASSERT_TRUE(Parse(w.Bytes(), got, &err)) << err;
    ASSERT_EQ(got.Sens.size(), 1u);
    EXPECT_EQ(got.Sens[0], Line(2, 600));
    if (c.point) {
      ASSERT_EQ(got.Tens.size(), 1u);
      const TEntTen& p = got.Tens[0];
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
  const Case cases[] = {
      {0xFFFFFFFFu, 2, true},
      {0x80000000u, 2, true},
      {0x7FFFFFFFu, 0x7FFFFFFFu, false},
      {0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    TJwsData doc = EmptyDoc(420);
    TEntBlockDef first, second;
    first.Name = "first";
    first.Time = 0x80000001u;  // position 1
    second.Name = "second";
    second.Time = c.time;
    Append(second, Line(1, 420));
    doc.BlockDefs = {first, second};
    doc.BlockDefCount = 2;
    const auto bytes = WriteJws(doc);
    JwsWriteOptions noExtra;
    noExtra.timeExtraBytes = false;
    EXPECT_EQ(bytes.size() - WriteJws(doc, noExtra).size(), c.extraBytes ? 16u : 8u);
    TJwsData got;
    ASSERT_TRUE(Parse(bytes, got));
    ASSERT_EQ(got.BlockDefCount, 2);
    EXPECT_EQ(got.BlockDefs[0].Time, 1u);
    EXPECT_EQ(got.BlockDefs[1].Time, c.want);
    EXPECT_EQ(got.BlockDefs[1].Name, "second");
    ASSERT_EQ(got.BlockDefs[1].Sens.size(), 1u);
    EXPECT_EQ(got.BlockDefs[1].Sens[0], Line(1, 420));
  }
}

// ---------------------------------------------------------------------------
// Class tags and numbering

// A header followed by hand-written tags and writer-made entity data.
struct Stream {
  JwsWriter w{600};
  Stream() { w.Header(EmptyDoc(600)); }
  void Tag(uint16_t t) { w.Out().U16(t); }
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
  s.w.Data(Line(1, 600));
  s.Tag(0x8001);
  s.w.Data(Line(2, 600));
  s.NewClass("CDataMoji");
  s.w.Data(Text(3, 600, "t"));
  s.w.Count(2);
  s.NewClass("CDataList");
  TEntBlockDef def;
  def.Name = "one";
  s.w.Attr(def);
  s.w.Out().Zeros(12);
  WriteArchiveString(s.w.Out(), def.Name);
  s.w.Count(2);
  s.Tag(0x8004);
  s.w.Data(Text(4, 600, "in block"));
  s.Tag(0x8001);
  s.w.Data(Line(5, 600));
  s.Tag(0x8006);  // second definition by reference
  s.w.Attr(def);
  s.w.Out().Zeros(12);
  WriteArchiveString(s.w.Out(), "two");
  s.w.Count(1);
  s.NewClass("CDataTen");  // takes number 11 ...
  s.w.Data(Point(6, 600, 1));
  // ... which a reference in the same definition must not need: count was 1.
  TJwsData got;
  std::string err;
  ASSERT_TRUE(Parse(s.Bytes(), got, &err)) << err;
  EXPECT_EQ(got.Refs, (std::vector<TEntRef>{{ekSen, 0}, {ekSen, 1}, {ekMoji, 0}}));
  ASSERT_EQ(got.BlockDefCount, 2);
  const TEntBlockDef& b1 = got.BlockDefs[0];
  EXPECT_EQ(b1.Refs, (std::vector<TEntRef>{{ekMoji, 0}, {ekSen, 0}}));
  EXPECT_EQ(b1.Mojis.at(0).Text, "in block");
  EXPECT_EQ(b1.Sens.at(0), Line(5, 600));
  EXPECT_EQ(got.BlockDefs[1].Name, "two");
  EXPECT_EQ(got.BlockDefs[1].Tens.at(0), Point(6, 600, 1));
  EXPECT_EQ(got.Sens.size(), 2u);  // the definitions' entities stay in their own arrays
  ExpectConsistent(got, "shared numbers");
}

TEST(JwsClasses, WriterNumbersMatchTheFormat) {
  // The writer's own tags for line, line, text: FF FF ... "CDataSen", 01 80, FF FF ... "CDataMoji".
  TJwsData doc = EmptyDoc(600);
  Append(doc, Line(1, 600));
  Append(doc, Line(2, 600));
  TEntMoji text = Text(3, 600, "");
  text.FontName.clear();
  Append(doc, text);
  TEntBlockDef def;
  Append(def, Text(4, 600, ""));
  doc.BlockDefs = {def};
  const auto b = WriteJws(doc);
  size_t p = 452 + 2;
  EXPECT_EQ(b[p], 0xFF);
  EXPECT_EQ(b[p + 4], 8);
  p += 14 + 47;
  EXPECT_EQ(b[p], 0x01);
  EXPECT_EQ(b[p + 1], 0x80);
  p += 2 + 47;
  EXPECT_EQ(std::string(b.begin() + static_cast<long>(p) + 6, b.begin() + static_cast<long>(p) + 15), "CDataMoji");
  p += 15 + 83 + 2 + 2;  // text with two empty strings; block definition count
  EXPECT_EQ(std::string(b.begin() + static_cast<long>(p) + 6, b.begin() + static_cast<long>(p) + 15), "CDataList");
  p += 15 + 15 + 12 + 1 + 2;
  EXPECT_EQ(b[p], 0x04);  // "CDataMoji" is number 4
  EXPECT_EQ(b[p + 1], 0x80);
}

TEST(JwsClasses, ReintroducedClassTakesTheNewNumber) {
  struct Case {
    uint16_t laterTag;
    bool ok;
  };
  for (const Case& c : {Case{0x8004, true}, Case{0x8001, false}}) {
    SCOPED_TRACE(c.laterTag);
    Stream s;
    s.w.Count(4);
    s.NewClass("CDataSen");  // 1
    s.w.Data(Line(1, 600));  // 2
    s.Tag(0x8001);
    s.w.Data(Line(1, 600));  // 3
    s.NewClass("CDataSen");  // 4
    s.w.Data(Line(2, 600));  // 5
    s.Tag(c.laterTag);
    s.w.Data(Line(3, 600));
    s.w.Count(0);
    TJwsData got;
    EXPECT_EQ(Parse(s.Bytes(), got), c.ok);
    if (c.ok) {
      EXPECT_EQ(got.Sens.size(), 4u);
    }
  }
}

TEST(JwsClasses, LongClassReference) {
  Stream s;
  s.w.Count(2);
  s.NewClass("CDataEnko");
  s.w.Data(Arc(1, 600));
  s.Tag(0x7FFF);
  s.w.Out().U32(0x80000001u);
  s.w.Data(Arc(2, 600));
  s.w.Count(0);
  TJwsData got;
  ASSERT_TRUE(Parse(s.Bytes(), got));
  EXPECT_EQ(got.Enkos, (std::vector<TEntEnko>{Arc(1, 600), Arc(2, 600)}));
}

TEST(JwsClasses, UnresolvableTagsFail) {
  struct Case {
    const char* what;
    std::function<void(Stream&)> entity;  // writes the second top-level object
  };
  const Case cases[] = {
      {"unknown class name", [](Stream& s) { s.NewClass("CDataFoo"); s.w.Data(Line(2, 600)); }},
      {"name differs in case", [](Stream& s) { s.NewClass("CDATASEN"); s.w.Data(Line(2, 600)); }},
      {"block definition class in the entity list",
       [](Stream& s) { s.NewClass("CDataList"); s.w.Data(Line(2, 600)); }},
      {"number of no class", [](Stream& s) { s.Tag(0x8005); s.w.Data(Line(2, 600)); }},
      {"number of an object", [](Stream& s) { s.Tag(0x8002); s.w.Data(Line(2, 600)); }},
      {"tag below 0x8000", [](Stream& s) { s.Tag(0x0001); s.w.Data(Line(2, 600)); }},
      {"long reference to no class",
       [](Stream& s) { s.Tag(0x7FFF); s.w.Out().U32(0x80000009u); s.w.Data(Line(2, 600)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stream s;
    s.w.Count(2);
    s.NewClass("CDataSen");
    s.w.Data(Line(1, 600));
    c.entity(s);
    s.w.Count(0);
    TJwsData got;
    std::string err;
    EXPECT_FALSE(Parse(s.Bytes(), got, &err));
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(got.Sens.size(), 1u);  // what precedes the failure is kept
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stream s;
    s.w.Count(1);
    s.NewClass("CDataSen");
    s.w.Data(Line(1, 600));
    s.w.Count(1);
    c.tag(s);
    TEntBlockDef def;
    s.w.Attr(def);
    s.w.Out().Zeros(12);
    WriteArchiveString(s.w.Out(), "n");
    s.w.Count(0);
    TJwsData got;
    EXPECT_EQ(Parse(s.Bytes(), got), c.ok);
  }
}

// ---------------------------------------------------------------------------
// Counts

TEST(JwsCounts, SignedAndOversizedCounts) {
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
    opt.longCounts = true;
    JwsWriter w(600, opt);
    w.Header(EmptyDoc(600));
    w.Count(c.entCount);
    w.Entity(ekSen, Line(1, 600));
    w.Count(c.defCount);
    const auto bytes = w.Bytes();
    EXPECT_EQ(bytes[452], 0xFF);
    EXPECT_EQ(bytes[453], 0xFF);
    TJwsData got;
    std::string err;
    EXPECT_EQ(Parse(bytes, got, &err), c.ok) << err;
    if (c.ok) {
      EXPECT_EQ(got.EntCount, 1);
      EXPECT_EQ(got.BlockDefCount, c.wantDefs);
      EXPECT_TRUE(got.BlockDefs.empty());
    } else {
      EXPECT_FALSE(err.empty());
    }
  }
}

TEST(JwsCounts, BlockDefinitionEntityCountBeyondTheData) {
  TJwsData doc = EmptyDoc(600);
  TEntBlockDef def;
  Append(def, Line(1, 600));
  doc.BlockDefs = {def};
  auto bytes = WriteJws(doc);
  // The definition's count is the 2 bytes before its one line (2 + 14 + 47).
  const size_t at = bytes.size() - (14 + 47) - 2;
  ASSERT_EQ(bytes[at], 1);
  for (uint8_t hi : {0x00, 0x10, 0xFE}) {
    bytes[at] = 2;
    bytes[at + 1] = hi;
    TJwsData got;
    EXPECT_FALSE(Parse(bytes, got)) << int{hi};
  }
}

// ---------------------------------------------------------------------------
// Truncation

TEST(JwsTruncation, EveryCutFails) {
  for (int32_t version : {350, 420}) {
    SCOPED_TRACE(version);
    const TJwsData doc = MultiKindDoc(version);
    const auto bytes = WriteJws(doc);
    TJwsData full;
    ASSERT_TRUE(Parse(bytes, full));
    // The top-level list ends where the block definition count begins.
    JwsWriter top(version);
    top.Header(doc);
    top.List(doc);
    const size_t topEnd = top.Out().Buffer().size();
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
      TJwsData got;
      std::string err;
      const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
      ASSERT_FALSE(Parse(part, got, &err)) << cut;
      ASSERT_FALSE(err.empty()) << cut;
      if (cut > topEnd) {
        // Failing inside the block definitions keeps the whole top-level list.
        ASSERT_EQ(static_cast<const TEntList&>(got), static_cast<const TEntList&>(doc)) << cut;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Files

class JwsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tenzu_jws_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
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
  EXPECT_EQ(ProbeJwsFile(Write("short.jws", std::vector<uint8_t>{0x4A, 0x77, 0x73})), JwsProbe::NotJws);
  fs::create_directory(dir_ / "folder.jws");
  EXPECT_FALSE(IsJwsFile((dir_ / "folder.jws").string()));
}

TEST_F(JwsFiles, ReadJwsFile) {
  const TJwsData doc = MultiKindDoc(600);
  TJwsData got;
  ASSERT_TRUE(ReadJwsFile(Write("doc.jws", WriteJws(doc)), got));
  EXPECT_EQ(got, doc);
  auto bytes = WriteJws(doc);
  bytes.insert(bytes.end(), {1, 2, 3});  // nothing after the last definition is read
  ASSERT_TRUE(ReadJwsFile(Write("tail.jws", bytes), got));
  EXPECT_EQ(got, doc);

  fs::create_directory(dir_ / "folder.jws");
  for (const fs::path& p : {dir_ / "missing.jws", dir_ / "folder.jws"}) {
    got = doc;
    EXPECT_FALSE(ReadJwsFile(p.string(), got)) << p;
    EXPECT_EQ(got.EntCount, 0) << p;  // cleared first
  }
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
    TJwsData d;
    ASSERT_TRUE(ReadJwsFile(path, d));
    std::vector<uint8_t> raw;
    ASSERT_TRUE(ReadWholeFile(path, raw));
    std::string err;
    TJwsData again;
    ASSERT_TRUE(ParseJws(raw, again, &err)) << err;
    EXPECT_EQ(again, d);
    versions.insert(d.Version);
    ExpectConsistent(d, path);
    EXPECT_GT(d.EntCount + d.BlockDefCount, 0);

    JwsWriter w(d.Version);
    w.Document(d);
    const std::vector<uint8_t> re = w.Bytes();
    ASSERT_LE(re.size(), raw.size());
    EXPECT_TRUE(std::equal(re.begin(), re.begin() + 7, raw.begin()));
    const auto mismatch = std::mismatch(re.begin() + 200, re.end(), raw.begin() + 200);
    EXPECT_EQ(mismatch.first, re.end()) << "first difference at " << (mismatch.first - re.begin());
  }
  EXPECT_EQ(files, 10u);
  EXPECT_EQ(versions, (std::set<int32_t>{351, 420, 600}));
}

}  // namespace
}  // namespace tenzu
