// JWW document fixtures: a new drawing with the default tables, a header with
// every field and table entry set to a distinct value, entity records, and
// little readers for checking bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "formats/jww.h"
#include "formats/jww_defaults.h"
#include "model/jww_document.h"
#include "support/append.h"
#include "support/jww_file_write.h"

namespace tenzu::testing {

// A new drawing as the conversion builds it: reset, sized, defaults, "JwwData." and 420.
inline JwwDocument NewJwwDrawing() {
  JwwDocument j;
  SetNewDrawing(j);
  return j;
}

// Sized tables with every name and memo empty and every value zero or reset.
inline JwwDocument EmptyJwwDrawing(int32_t version) {
  JwwDocument j;
  SizeJwwTables(j);
  j.Header.Signature = "JwwData.";
  j.Header.Version = version;
  return j;
}

// Every header field and table entry gets its own value, derived from a
// running counter, so a field read from or written to the wrong place shows.
// Values stay inside what the writer passes unchanged: HeaderWord6 above
// -101, the print word split as the reader splits it for this version, and
// names that CleanTextForWrite keeps.
inline JwwDocument VariedJwwDrawing(int32_t version) {
  JwwDocument j = EmptyJwwDrawing(version);
  int32_t n = 1000;
  auto I = [&n]() { return n++; };
  auto U = [&n]() { return static_cast<uint32_t>(n++) * 2654435761u; };
  auto D = [&n]() { return 0.5 + 1.25 * n++; };
  // Names of many lengths, double-byte characters, one long form (>= 255 bytes).
  auto Name = [&n](const char* stem) {
    const int k = n++;
    std::string s = std::string(stem) + std::to_string(k);
    if (k % 7 == 0) s += "\x93\xfa\x96\x7b";  // two Shift-JIS characters
    if (k % 97 == 0) s.append(300, 'x');
    return s;
  };
  JwwHeader& h = j.Header;
  h.Memo = "memo \x90\x7d\x96\xca";  // "memo 図面"
  h.PaperSize = I();
  h.WriteGroup = I();
  h.HeaderWord1 = I();
  h.HeaderWord2 = I();
  h.HeaderWord3 = I();
  h.HeaderWord4 = I();
  h.HeaderWord5 = I();
  h.HeaderWord6 = -7;
  h.PrintOriginX = D();
  h.PrintOriginY = D();
  h.PrintScale = D();
  h.PrintSettings = I();
  h.GridMode = I();
  h.GridMinSpacing = D();
  h.GridSpacingX = D();
  h.GridSpacingY = D();
  h.GridOriginX = D();
  h.GridOriginY = D();
  h.ShadowLevel = D();
  h.ShadowLatitude = D();
  h.ShadowHours = I();
  h.WallShadowLevel = D();
  h.SkyLevel = D();
  h.SkyDiameter = D();
  h.Unit3D = I();
  h.ViewScale = D();
  h.ViewOriginX = D();
  h.ViewOriginY = D();
  h.RangeScale = D();
  h.RangeOriginX = D();
  h.RangeOriginY = D();
  for (int k = 0; k < 8; ++k) {
    h.JumpScale[k] = D();
    h.JumpX[k] = D();
    h.JumpY[k] = D();
    h.JumpGroup[k] = I();
  }
  h.AuxReal1 = D();
  h.AuxReal2 = D();
  h.AuxReal3 = D();
  h.AuxWord1 = I();
  h.AuxReal4 = D();
  h.AuxReal5 = D();
  h.AuxReal6 = D();
  h.AuxWord2 = I();
  for (auto& v : h.ParallelSpacings) v = D();
  h.ParallelEndLength = D();
  for (auto& v : h.DrawFlags) v = I();
  h.PrintFlag = 7;
  h.PrintFlagLevel = version >= kJwwPrintLevelVersion ? 4 : 0;
  for (auto& v : h.Ext223Words) v = I();
  for (auto& v : h.Ext223Reals) v = D();
  for (auto& v : h.Ext225Reals) v = D();
  for (auto& v : h.Ext230Words) v = I();
  h.TextSizeX = D();
  h.TextSizeY = D();
  h.TextSpacing = D();
  h.TextColorNumber = I();
  h.TextKind = I();
  h.TextLinePitch = D();
  h.TextLineCount = D();
  h.TextShiftOn = I();
  for (auto& v : h.TextShiftX) v = D();
  for (auto& v : h.TextShiftY) v = D();

  for (auto& g : j.LayerGroups) g = LayerGroupEntry{U(), U(), D(), U(), Name("group")};
  for (auto& l : j.Layers) l = LayerEntry{U(), U(), Name("layer")};
  for (auto& p : j.Pens) p = PenEntry{U(), U(), U(), U(), D()};
  for (auto& t : j.LineTypes) t = LineTypeEntry{U(), U(), U(), U()};
  for (auto& r : j.RandomLines) r = RandomLineEntry{U(), U(), U(), U(), U()};
  for (auto& t : j.DoubleLineTypes) t = LineTypeEntry{U(), U(), U(), U()};
  for (auto& t : j.TextKinds) t = TextKindEntry{D(), D(), D(), I()};
  for (auto& c : j.ExtendedColors) {
    c.Color = U();
    c.Width = U();
    c.Name = Name("color");
    c.Color2 = U();
    c.Width2 = U();
    c.LineWidth = D();
  }
  for (auto& t : j.ExtendedLineTypes) {
    t.Pattern = U();
    t.PatternBits = U();
    t.Value1 = U();
    t.Value2 = U();
    t.Name = Name("ltype");
    t.SegmentCount = U();
    for (auto& s : t.Segments) s = D();
  }
  return j;
}

// What the header holds after the version's rows were read from a file:
// the fields of rows the version lacks keep their reset values.
inline JwwDocument WithRowsOfVersion(JwwDocument j, int32_t version) {
  const JwwHeader reset;
  JwwHeader& h = j.Header;
  if (version < kJwwSkyVersion) {
    h.SkyLevel = reset.SkyLevel;
    h.SkyDiameter = reset.SkyDiameter;
  }
  if (version < kJwwJumpVersion) {
    for (int k = 4; k < 8; ++k) {
      h.JumpScale[k] = reset.JumpScale[k];
      h.JumpX[k] = reset.JumpX[k];
      h.JumpY[k] = reset.JumpY[k];
    }
    h.JumpGroup = reset.JumpGroup;
    h.AuxReal1 = h.AuxReal2 = h.AuxReal3 = h.AuxReal4 = h.AuxReal5 = h.AuxReal6 = 0;
    h.AuxWord1 = h.AuxWord2 = 0;
  }
  if (version < kJww223) {
    h.Ext223Words = {};
    h.Ext223Reals = {};
  }
  if (version < kJww225) h.Ext225Reals = {};
  if (version < kJww230) h.Ext230Words = {};
  if (version < kJwwExtVersion) {
    j.ExtendedColors.assign(kExtendedColorCount, ExtendedColorEntry{});
    j.ExtendedLineTypes.assign(kExtendedLineTypeCount, ExtendedLineTypeEntry{});
  }
  return j;
}

// Header fields and tables of two documents, ignoring the drawing.
inline bool SameHeaderAndTables(const JwwDocument& a, const JwwDocument& b) {
  return a.Header == b.Header && a.LayerGroups == b.LayerGroups && a.Layers == b.Layers && a.Pens == b.Pens &&
         a.LineTypes == b.LineTypes && a.RandomLines == b.RandomLines && a.DoubleLineTypes == b.DoubleLineTypes &&
         a.TextKinds == b.TextKinds && a.ExtendedColors == b.ExtendedColors &&
         a.ExtendedLineTypes == b.ExtendedLineTypes;
}

inline std::vector<uint8_t> HeaderBytes(const JwwDocument& j, int32_t version) {
  ByteWriter w;
  WriteJwwHeader(w, version, j);
  return w.Buffer();
}

inline std::vector<uint8_t> BodyBytes(const JwwDocument& j, int32_t version) {
  ByteWriter w;
  WriteJwwBody(w, version, j);
  return w.Buffer();
}

template <class V>
V At(const std::vector<uint8_t>& b, size_t off) {
  V v{};
  if (off + sizeof v <= b.size()) std::memcpy(&v, b.data() + off, sizeof v);
  return v;
}

inline std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Little-endian bytes of values, for building expected byte sequences.
class Bytes {
 public:
  template <class V>
  Bytes& Put(V v) {
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    b_.insert(b_.end(), p, p + sizeof v);
    return *this;
  }
  Bytes& Str(const std::string& s) {  // short archive string
    b_.push_back(static_cast<uint8_t>(s.size()));
    b_.insert(b_.end(), s.begin(), s.end());
    return *this;
  }
  Bytes& Raw(std::initializer_list<int> v) {
    for (int x : v) b_.push_back(static_cast<uint8_t>(x));
    return *this;
  }
  const std::vector<uint8_t>& Get() const { return b_; }

 private:
  std::vector<uint8_t> b_;
};

// Entity helpers: an attribute block with the given style and colour, layer 0.
inline EntityAttributes Attr(uint8_t style, uint16_t color, uint16_t width = 0) {
  EntityAttributes b;
  b.Group = 0;
  b.PenStyle = style;
  b.PenColor = color;
  b.PenWidth = width;
  return b;
}

inline Line MakeLine(double x1, double y1, double x2, double y2, EntityAttributes b = Attr(1, 1)) {
  Line s;
  static_cast<EntityAttributes&>(s) = b;
  s.StartX = x1;
  s.StartY = y1;
  s.EndX = x2;
  s.EndY = y2;
  return s;
}

inline Text MakeText(const std::string& text, EntityAttributes b = Attr(1, 1)) {
  Text m;
  static_cast<EntityAttributes&>(m) = b;
  m.StartX = 1;
  m.StartY = 2;
  m.EndX = 3;
  m.EndY = 4;
  m.TextKind = 2;
  m.SizeX = 3;
  m.SizeY = 3;
  m.Spacing = 0.5;
  m.Angle = 0;
  m.FontName = "MS Gothic";
  m.Content = text;
  return m;
}

// Every entity kind at top level and in block definitions, one definition
// inserting another, and (kept by files from version 700) two embedded
// images. Values stay inside what the writer passes unchanged; each record
// differs from the others, so a field read into the wrong place shows.
inline JwwDocument WithEntitiesOfEveryKind(JwwDocument j) {
  int n = 1;
  auto attrs = [&n](uint8_t style, uint16_t color) {
    EntityAttributes b;
    b.Group = static_cast<uint32_t>(100 + n);
    b.PenStyle = style;
    b.PenColor = color;
    b.PenWidth = static_cast<uint16_t>(n % 40);
    b.Layer = static_cast<uint16_t>(n % 16);
    b.LayerGroup = static_cast<uint16_t>((n * 7) % 16);
    b.Flag = static_cast<uint16_t>(n * 3);
    ++n;
    return b;
  };
  auto line = [&](double x) {
    return MakeLine(x, -x, x + 10.5, x * 0.5, attrs(static_cast<uint8_t>(1 + n % 9), static_cast<uint16_t>(1 + n % 9)));
  };
  auto point = [&](bool withCode) {
    Point p;
    static_cast<EntityAttributes&>(p) = attrs(withCode ? kPointWithCodeStyle : 1, 4);
    p.X = 1.5 * n;
    p.Y = -2.5 * n;
    p.Temporary = n % 2;
    if (withCode) {
      p.Code = static_cast<uint32_t>(n);
      p.Angle = 0.25 * n;
      p.Scale = 1.5;
    }
    return p;
  };
  auto text = [&](std::string content) {
    Text t = MakeText(std::move(content), attrs(static_cast<uint8_t>(1 + n % 9), 5));
    t.StartX = n;
    t.EndX = n + 12.0;
    t.Angle = 30;
    return t;
  };
  auto fill = [&](EntityList& l) {
    Append(l, line(1));
    Arc a;
    static_cast<EntityAttributes&>(a) = attrs(2, 6);
    a.CenterX = n;
    a.CenterY = 2;
    a.Radius = 7;
    a.StartAngle = 0.5;
    a.ArcAngle = -1.25;
    a.TiltAngle = 0.125;
    a.Flatness = 0.5;
    a.FullCircle = 0;
    Append(l, a);
    Append(l, point(true));
    Append(l, point(false));
    Append(l, text("\x95\xbd\x96\xca plan"));  // "平面 plan"
    Append(l, text(std::string(300, 'w')));
    Dimension d;
    static_cast<EntityAttributes&>(d) = attrs(1, 2);
    d.MeasureLine = line(5);
    d.ValueText = text("1,820");
    DimensionSxf& sxf = d.Sxf.Emplace();
    sxf.Mode = 3;
    sxf.Line1 = line(6);
    sxf.Line2 = line(7);
    sxf.Point1 = point(true);
    sxf.Point2 = point(false);
    sxf.Point3 = point(true);
    sxf.Point4 = point(false);
    Append(l, d);
    for (uint16_t color : {kSolidWithColor, uint16_t{8}}) {
      Solid s;
      static_cast<EntityAttributes&>(s) = attrs(1, color);
      s.X1 = n, s.Y1 = 1, s.X2 = n + 4.0, s.Y2 = 1, s.X3 = n + 4.0, s.Y3 = 5, s.X4 = n, s.Y4 = 5;
      if (color == kSolidWithColor) s.SolidColor = 0x00A0B0C0;
      Append(l, s);
    }
    Append(l, line(9));
  };
  auto insert = [&](uint32_t number) {
    BlockInsert b;
    static_cast<EntityAttributes&>(b) = attrs(1, 1);
    b.X = 10.0 * n;
    b.Y = -3;
    b.ScaleX = 2;
    b.ScaleY = 0.5;
    b.Angle = 0.75;
    b.BlockNumber = number;
    return b;
  };
  fill(j);
  Append(j, insert(1));
  Append(j, insert(2));
  for (uint32_t number : {1u, 2u}) {
    BlockDefinition def;
    static_cast<EntityAttributes&>(def) = attrs(1, 1);
    def.Number = number;
    def.Referenced = 1;
    def.Time = 0x12340000u + number;
    def.Name = "block-" + std::to_string(number);
    fill(def);
    if (number == 2) Append(def, insert(1));
    j.BlockDefinitions.Add(std::move(def));
  }
  j.BlockDefinitionCount = 2;
  j.Images = {EmbeddedImage{"image\x89\xe6.bmp", {0x42, 0x4D, 0, 1, 2, 3}},
              EmbeddedImage{std::string(260, 'p') + ".jpg", std::vector<uint8_t>(70000, 0x5A)}};
  return j;
}

}  // namespace tenzu::testing
