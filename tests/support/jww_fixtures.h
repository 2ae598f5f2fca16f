// JWW document fixtures: a new drawing with the default tables, a header with
// every field and table entry set to a distinct value, entity records, and
// little readers for checking bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "convert/defaults.h"
#include "formats/jww.h"
#include "support/append.h"
#include "model/jww_document.h"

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
  h.HeaderWord1 = I(); h.HeaderWord2 = I(); h.HeaderWord3 = I(); h.HeaderWord4 = I();
  h.HeaderWord5 = I();
  h.HeaderWord6 = -7;
  h.PrintOriginX = D(); h.PrintOriginY = D(); h.PrintScale = D();
  h.PrintSettings = I(); h.GridMode = I();
  h.GridMinSpacing = D(); h.GridSpacingX = D(); h.GridSpacingY = D();
  h.GridOriginX = D(); h.GridOriginY = D();
  h.ShadowLevel = D(); h.ShadowLatitude = D(); h.ShadowHours = I(); h.WallShadowLevel = D();
  h.SkyLevel = D(); h.SkyDiameter = D();
  h.Unit3D = I();
  h.ViewScale = D(); h.ViewOriginX = D(); h.ViewOriginY = D();
  h.RangeScale = D(); h.RangeOriginX = D(); h.RangeOriginY = D();
  for (int k = 0; k < 8; ++k) {
    h.JumpScale[k] = D(); h.JumpX[k] = D(); h.JumpY[k] = D(); h.JumpGroup[k] = I();
  }
  h.AuxReal1 = D(); h.AuxReal2 = D(); h.AuxReal3 = D(); h.AuxWord1 = I();
  h.AuxReal4 = D(); h.AuxReal5 = D(); h.AuxReal6 = D(); h.AuxWord2 = I();
  for (auto& v : h.ParallelSpacings) v = D();
  h.ParallelEndLength = D();
  for (auto& v : h.DrawFlags) v = I();
  h.PrintFlag = 7;
  h.PrintFlagLevel = version >= kJwwPrintLevelVersion ? 4 : 0;
  for (auto& v : h.Ext223Words) v = I();
  for (auto& v : h.Ext223Reals) v = D();
  for (auto& v : h.Ext225Reals) v = D();
  for (auto& v : h.Ext230Words) v = I();
  h.TextSizeX = D(); h.TextSizeY = D(); h.TextSpacing = D();
  h.TextColorNumber = I(); h.TextKind = I();
  h.TextLinePitch = D(); h.TextLineCount = D(); h.TextShiftOn = I();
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
    c.Color = U(); c.Width = U(); c.Name = Name("color"); c.Color2 = U(); c.Width2 = U();
    c.LineWidth = D();
  }
  for (auto& t : j.ExtendedLineTypes) {
    t.Pattern = U(); t.PatternBits = U(); t.Value1 = U(); t.Value2 = U();
    t.Name = Name("ltype"); t.SegmentCount = U();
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
  return a.Header == b.Header && a.LayerGroups == b.LayerGroups && a.Layers == b.Layers &&
         a.Pens == b.Pens && a.LineTypes == b.LineTypes && a.RandomLines == b.RandomLines &&
         a.DoubleLineTypes == b.DoubleLineTypes && a.TextKinds == b.TextKinds &&
         a.ExtendedColors == b.ExtendedColors && a.ExtendedLineTypes == b.ExtendedLineTypes;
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
  s.StartX = x1; s.StartY = y1; s.EndX = x2; s.EndY = y2;
  return s;
}

inline Text MakeText(const std::string& text, EntityAttributes b = Attr(1, 1)) {
  Text m;
  static_cast<EntityAttributes&>(m) = b;
  m.StartX = 1; m.StartY = 2; m.EndX = 3; m.EndY = 4;
  m.TextKind = 2;
  m.SizeX = 3; m.SizeY = 3; m.Spacing = 0.5; m.Angle = 0;
  m.FontName = "MS Gothic";
  m.Content = text;
  return m;
}


}  // namespace tenzu::testing
