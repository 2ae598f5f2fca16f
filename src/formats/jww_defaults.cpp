/*
 * Gives a JwwDocument the starting values of an empty drawing: layers, pens, line types, colours,
 * text kinds and a few header words. SetNewDrawing clears the document and sizes its tables, then
 * runs the fillers one after another. The fillers write their tables by index and never grow them,
 * so the sizing has to come first. No filler reads what another wrote, so one can also be run
 * alone to reset its part of a sized document.
 */
#include "formats/jww_defaults.h"

#include "formats/jww.h"

#include <string>

namespace tenzu {
namespace {

// Colours are 0x00BBGGRR words.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

}  // namespace

void SetDefaultLayers(JwwDocument& jww) {
  for (size_t g = 0; g < kLayerGroupCount; ++g) {
    LayerGroupEntry& grp = jww.LayerGroups[g];
    // Group 0 alone starts in state 3. Layer 0 of each group gets 3 in the same way below, which
    // agrees with WriteLayer = 0.
    grp.State = g == 0 ? 3 : 2;
    grp.WriteLayer = 0;
    grp.Scale = 1.0;
    grp.Protect = 0;
    grp.Name.clear();
    for (size_t l = 0; l < 16; ++l) {
      // Layers is one flat table with 16 entries per group: layer 5 of group 2 sits at 2 * 16 + 5
      // = 37.
      LayerEntry& lay = jww.Layers[g * 16 + l];
      lay.State = l == 0 ? 3 : 2;
      lay.Protect = 0;
      lay.Name.clear();
    }
  }
}

void SetDefaultPens(JwwDocument& jww) {
  // The values follow the order in which PenEntry declares its fields, and row i becomes pen i.
  // Rgb puts red in the low byte, so Rgb(0, 192, 192) is stored as 0x00C0C000.
  const PenEntry pens[kPenCount] = {
      {Rgb(255, 255, 255), 1, Rgb(255, 255, 255), 1, 1.0},
      {Rgb(0, 192, 192), 1, Rgb(0, 255, 255), 1, 0.2},
      {Rgb(0, 0, 0), 1, Rgb(0, 0, 0), 2, 0.3},
      {Rgb(0, 192, 0), 1, Rgb(0, 255, 0), 3, 0.4},
      {Rgb(192, 192, 0), 1, Rgb(255, 255, 0), 4, 0.5},
      {Rgb(192, 0, 192), 1, Rgb(255, 0, 255), 5, 0.5},
      {Rgb(0, 0, 255), 2, Rgb(0, 0, 255), 6, 0.5},
      {Rgb(0, 128, 128), 3, Rgb(0, 128, 128), 7, 0.5},
      {Rgb(255, 0, 128), 5, Rgb(255, 0, 0), 8, 0.5},
      {Rgb(192, 192, 192), 1, Rgb(128, 128, 128), 1, 1.0},
  };
  for (size_t i = 0; i < kPenCount; ++i) jww.Pens[i] = pens[i];
}

void SetDefaultLineTypes(JwwDocument& jww) {
  // The second number is the length in bits of the repeating unit, and the word holds that unit as
  // often as it fits: 0xF99FF99F with 16 is 0xF99F twice.
  const uint32_t patterns[kLineTypeCount][2] = {{0x99999999, 4},  {0xC3C3C3C3, 8},  {0xE7E7E7E7, 8},  {0xF99FF99F, 16},
                                                {0xFFF99FFF, 32}, {0xF24FF24F, 16}, {0xFFF24FFF, 32}, {0x22222222, 4}};
  for (size_t i = 0; i < kLineTypeCount; ++i) jww.LineTypes[i] = LineTypeEntry{patterns[i][0], patterns[i][1], 1, 10};

  const uint32_t random[kRandomLineCount][4] = {
      {1, 3, 1, 5}, {1, 4, 1, 10}, {2, 5, 2, 15}, {2, 6, 2, 20}, {2, 7, 2, 25}};
  for (size_t i = 0; i < kRandomLineCount; ++i)
    jww.RandomLines[i] = RandomLineEntry{0xCCB2B32A, random[i][0], random[i][1], random[i][2], random[i][3]};

  // The bit count is 32 for each row and is therefore added in the loop.
  const uint32_t dbl[kDoubleLineTypeCount][3] = {
      {0xFFF99FFF, 2, 20}, {0xFFF24FFF, 2, 20}, {0xFFFE7FFF, 2, 20}, {0xFFFE7FFF, 4, 40}};
  for (size_t i = 0; i < kDoubleLineTypeCount; ++i)
    jww.DoubleLineTypes[i] = LineTypeEntry{dbl[i][0], 32, dbl[i][1], dbl[i][2]};
}

void SetDefaultColorExNos(JwwDocument& jww) {
  // Placeholders go in first, because the loop below replaces just the name and both colours of
  // entries 1 to 16. Entry 0 stays "Color_0", and entries past 16 keep their numbered names too.
  for (size_t n = 0; n < kExtendedColorCount; ++n)
    jww.ExtendedColors[n] = ExtendedColorEntry{0, 18, "Color_" + std::to_string(n), 0, 18, 0.18};

  // The predefined colours of the SXF standard.
  struct Named {
    const char* name;
    uint32_t color;
  };
  const Named sxf[16] = {
      {"black", Rgb(0, 0, 0)},          {"red", Rgb(255, 0, 0)},         {"green", Rgb(0, 255, 0)},
      {"blue", Rgb(0, 0, 255)},         {"yellow", Rgb(255, 255, 0)},    {"magenta", Rgb(255, 0, 255)},
      {"cyan", Rgb(0, 255, 255)},       {"white", Rgb(255, 255, 255)},   {"deeppink", Rgb(192, 0, 128)},
      {"brown", Rgb(192, 128, 64)},     {"orange", Rgb(255, 128, 0)},    {"lightgreen", Rgb(128, 192, 128)},
      {"lightblue", Rgb(0, 128, 255)},  {"lavender", Rgb(128, 64, 255)}, {"lightgray", Rgb(192, 192, 192)},
      {"darkgray", Rgb(128, 128, 128)},
  };
  for (size_t k = 0; k < 16; ++k) {
    ExtendedColorEntry& c = jww.ExtendedColors[k + 1];
    c.Name = sxf[k].name;
    c.Color = sxf[k].color;
    c.Color2 = sxf[k].color;
  }
}

void SetDefaultLineTypeExNos(JwwDocument& jww) {
  for (size_t n = 0; n < kExtendedLineTypeCount; ++n)
    jww.ExtendedLineTypes[n] = ExtendedLineTypeEntry{0xFFFFFFFF, 32, 1, 10, "Ltype_" + std::to_string(n), 0, {}};

  // The predefined line types of the SXF standard: dashes of 12.0 or 6.0,
  // dots of 0.25 and chain dashes of 3.5, each followed by a gap of 1.5.
  struct Named {
    const char* name;
    // In the rows with segments, value2 is the segment sum times the pattern's repeats in 32 bits,
    // rounded: "dashed" gives (6.0 + 1.5) * 32 / 16 = 15, "long dashed dotted" gives 15.25, stored
    // as 15. Rows without segments use 10.
    uint32_t pattern, bits, value2;
    std::initializer_list<double> segments;
  };
  const Named sxf[16] = {
      {"continuous", 0xFFFFFFFF, 32, 10, {}},
      {"dashed", 0xFE3FFE3F, 16, 15, {6.0, 1.5}},
      {"dashed spaced", 0xF00FF00F, 16, 24, {6.0, 6.0}},
      {"long dashed dotted", 0xFFFBBFFF, 32, 15, {12.0, 1.5, 0.25, 1.5}},
      {"long dashed double-dotted", 0xFFEEEFFF, 32, 17, {12.0, 1.5, 0.25, 1.5, 0.25, 1.5}},
      {"long dashed triplicate-dotted", 0xFFBBBBFF, 32, 19, {12.0, 1.5, 0.25, 1.5, 0.25, 1.5, 0.25, 1.5}},
      {"dotted", 0x10101010, 8, 7, {0.25, 1.5}},
      {"chain", 0xFFFDBFFF, 32, 19, {12.0, 1.5, 3.5, 1.5}},
      {"chain double dash", 0xFFF6DFFF, 32, 24, {12.0, 1.5, 3.5, 1.5, 3.5, 1.5}},
      {"dashed dotted", 0xFFE083FF, 32, 9, {6.0, 1.5, 0.25, 1.5}},
      {"double-dashed dotted", 0xFC7FF11F, 32, 17, {6.0, 1.5, 6.0, 1.5, 0.25, 1.5}},
      {"dashed double-dotted ", 0xFF8421FF, 32, 11, {6.0, 1.5, 0.25, 1.5, 0.25, 1.5}},
      {"double-dashed double-dotted", 0xF8FF888F, 32, 19, {6.0, 1.5, 6.0, 1.5, 0.25, 1.5, 0.25, 1.5}},
      {"dashed triplicate-dotted", 0xFE10843F, 32, 13, {6.0, 1.5, 0.25, 1.5, 0.25, 1.5, 0.25, 1.5}},
      {"double-dashed triplicate-dotted", 0xF9FF249F, 32, 20, {6.0, 1.5, 6.0, 1.5, 0.25, 1.5, 0.25, 1.5, 0.25, 1.5}},
      {"undefined", 0xFFFFFFFF, 32, 10, {}},
  };
  for (size_t k = 0; k < 16; ++k) {
    // Row 0, "continuous", lands in entry 1, so entry 0 keeps its placeholder "Ltype_0".
    ExtendedLineTypeEntry& t = jww.ExtendedLineTypes[k + 1];
    t.Name = sxf[k].name;
    t.Pattern = sxf[k].pattern;
    t.PatternBits = sxf[k].bits;
    t.Value1 = 1;
    t.Value2 = sxf[k].value2;
    t.SegmentCount = static_cast<uint32_t>(sxf[k].segments.size());
    t.Segments = {};
    size_t s = 0;
    // Slots after the last segment stay zero from the reset above; the longest row fills ten.
    for (double v : sxf[k].segments) t.Segments[s++] = v;
  }
}

void SetDefaultTextKinds(JwwDocument& jww) {
  const TextKindEntry kinds[kTextKindCount] = {
      {2.0, 2.0, 0.0, 1}, {2.5, 2.5, 0.0, 1}, {3.0, 3.0, 0.5, 2}, {4.0, 4.0, 0.5, 2}, {5.0, 5.0, 0.5, 3},
      {6.0, 6.0, 1.0, 3}, {7.0, 7.0, 1.0, 4}, {8.0, 8.0, 1.0, 4}, {9.0, 9.0, 1.0, 5}, {10.0, 10.0, 1.0, 5}};
  for (size_t i = 0; i < kTextKindCount; ++i) jww.TextKinds[i] = kinds[i];
}

void SetDefaultHeaderWords(JwwDocument& jww) {
  JwwHeader& h = jww.Header;
  h.HeaderWord1 = 2001112;
  h.HeaderWord2 = 5;
  h.HeaderWord3 = 50150030;
  h.HeaderWord4 = 10000000;
  h.HeaderWord5 = 4100;
  h.HeaderWord6 = 100;
}

void SetNewDrawing(JwwDocument& jww) {
  // Clearing must precede the fillers, or it would discard their values.
  ClearJwwDocument(jww);
  SizeJwwTables(jww);
  SetDefaultLayers(jww);
  SetDefaultPens(jww);
  SetDefaultLineTypes(jww);
  SetDefaultColorExNos(jww);
  SetDefaultLineTypeExNos(jww);
  SetDefaultTextKinds(jww);
  SetDefaultHeaderWords(jww);
  jww.Header.Signature = "JwwData.";
  // 420 lies above kJwwMinReadVersion, so ReadJwwHeader accepts the version, and below
  // kJwwImageVersion, from which a drawing carries embedded images.
  jww.Header.Version = kJwwNewDrawingVersion;
}

}  // namespace tenzu
