// The JWW document: header record, header tables and the drawing.
#pragma once

#include <cstddef>
#include <tuple>
#include <vector>

#include "model/entities.h"

namespace tenzu {

struct PenEntry {
  uint32_t Color = 0, Width = 0, Color2 = 0, Width2 = 0;
  double LineWidth = 0;
  bool operator==(const PenEntry&) const = default;
};

// Entry of LineTypes and DoubleLineTypes.
struct LineTypeEntry {
  uint32_t Pattern = 0, PatternBits = 0, Value1 = 0, Value2 = 0;
  bool operator==(const LineTypeEntry&) const = default;
};

struct RandomLineEntry {
  uint32_t Pattern = 0, Value1 = 0, Value2 = 0, Value3 = 0, Value4 = 0;
  bool operator==(const RandomLineEntry&) const = default;
};

struct TextKindEntry {
  double SizeX = 0, SizeY = 0, Spacing = 0;
  int32_t ColorNumber = 0;
  bool operator==(const TextKindEntry&) const = default;
};

// An image embedded in a drawing (the image section, version 700 on): the
// file name it was embedded under and its bytes, kept as they are.
struct EmbeddedImage {
  std::string FileName;
  std::vector<uint8_t> Bytes;
  bool operator==(const EmbeddedImage&) const = default;
};

// The JWW header record; every member initialiser is the reset value.
// Arrays numbered 1 to 8 in the format are held 0-based.
struct JwwHeader {
  std::string Signature;  // at most 8 bytes
  int32_t Version = 0;
  std::string Memo;
  int32_t PaperSize = 0;
  int32_t WriteGroup = 0;
  int32_t HeaderWord1 = 0, HeaderWord2 = 0, HeaderWord3 = 0, HeaderWord4 = 0, HeaderWord5 = 0;
  int32_t HeaderWord6 = 0;
  double PrintOriginX = 0, PrintOriginY = 0;
  double PrintScale = 1.0;
  int32_t PrintSettings = 0;
  int32_t GridMode = 0;
  double GridMinSpacing = 1.0, GridSpacingX = 1.0, GridSpacingY = 1.0;
  double GridOriginX = 0, GridOriginY = 0;
  double ShadowLevel = 0, ShadowLatitude = 0;
  int32_t ShadowHours = 0;
  double WallShadowLevel = 0, SkyLevel = 0, SkyDiameter = 0;
  int32_t Unit3D = 0;
  double ViewScale = 1.0;
  double ViewOriginX = 0, ViewOriginY = 0;
  double RangeScale = 1.0;
  double RangeOriginX = 0, RangeOriginY = 0;
  std::array<double, 8> JumpScale{1, 1, 1, 1, 1, 1, 1, 1};
  std::array<double, 8> JumpX{};
  std::array<double, 8> JumpY{};
  std::array<int32_t, 8> JumpGroup{-1, -1, -1, -1, -1, -1, -1, -1};
  double AuxReal1 = 0, AuxReal2 = 0, AuxReal3 = 0;
  int32_t AuxWord1 = 0;
  double AuxReal4 = 0, AuxReal5 = 0, AuxReal6 = 0;
  int32_t AuxWord2 = 0;
  std::array<double, 10> ParallelSpacings{};
  double ParallelEndLength = 0;
  std::array<int32_t, 10> DrawFlags{};
  int32_t PrintFlag = 0;       // units part of the combined print word
  int32_t PrintFlagLevel = 0;  // tens part of the combined print word
  std::array<int32_t, 5> Ext223Words{};
  std::array<double, 5> Ext223Reals{};
  std::array<double, 4> Ext225Reals{};
  std::array<int32_t, 2> Ext230Words{};
  double TextSizeX = 0, TextSizeY = 0, TextSpacing = 0;
  int32_t TextColorNumber = 0;
  int32_t TextKind = 0;
  double TextLinePitch = 0, TextLineCount = 0;
  int32_t TextShiftOn = 0;
  std::array<double, 3> TextShiftX{};
  std::array<double, 3> TextShiftY{};
  bool operator==(const JwwHeader&) const = default;
};

// Sizes of the header tables as written (and as the conversion sizes them).
constexpr size_t kLayerGroupCount = 16;
constexpr size_t kLayerCount = 256;  // entry g * 16 + l is layer l of group g
constexpr size_t kPenCount = 10;
constexpr size_t kLineTypeCount = 8;
constexpr size_t kRandomLineCount = 5;
constexpr size_t kDoubleLineTypeCount = 4;
constexpr size_t kTextKindCount = 10;
constexpr size_t kExtendedColorCount = 257;
constexpr size_t kExtendedLineTypeCount = 33;

// The JWW document. The drawing (EntityCount, Refs and the per-kind arrays) is
// the inherited EntityList; the header's EntityCount is that same field.
struct JwwDocument : EntityList {
  JwwHeader Header;
  std::vector<LayerGroupEntry> LayerGroups;
  std::vector<LayerEntry> Layers;
  std::vector<PenEntry> Pens;
  std::vector<LineTypeEntry> LineTypes;
  std::vector<RandomLineEntry> RandomLines;
  std::vector<LineTypeEntry> DoubleLineTypes;
  std::vector<TextKindEntry> TextKinds;
  std::vector<ExtendedColorEntry> ExtendedColors;
  std::vector<ExtendedLineTypeEntry> ExtendedLineTypes;
  int32_t BlockDefinitionCount = 0;
  BlockDefinitionList BlockDefinitions;
  std::vector<EmbeddedImage> Images;
  bool operator==(const JwwDocument&) const = default;
};

// A header table: the document's array of it and the number of entries
// the header holds.
template <class Entry>
struct HeaderTable {
  std::vector<Entry> JwwDocument::*Entries;
  size_t Count;
};

// The header tables, listed once; what treats every table walks them
// (ForEachHeaderTable).
inline constexpr std::tuple kHeaderTables{
    HeaderTable<LayerGroupEntry>{&JwwDocument::LayerGroups, kLayerGroupCount},
    HeaderTable<LayerEntry>{&JwwDocument::Layers, kLayerCount},
    HeaderTable<PenEntry>{&JwwDocument::Pens, kPenCount},
    HeaderTable<LineTypeEntry>{&JwwDocument::LineTypes, kLineTypeCount},
    HeaderTable<RandomLineEntry>{&JwwDocument::RandomLines, kRandomLineCount},
    HeaderTable<LineTypeEntry>{&JwwDocument::DoubleLineTypes, kDoubleLineTypeCount},
    HeaderTable<TextKindEntry>{&JwwDocument::TextKinds, kTextKindCount},
    HeaderTable<ExtendedColorEntry>{&JwwDocument::ExtendedColors, kExtendedColorCount},
    HeaderTable<ExtendedLineTypeEntry>{&JwwDocument::ExtendedLineTypes, kExtendedLineTypeCount},
};

// Calls f(table) for every header table, a HeaderTable<Entry> of its entry type.
template <class F>
constexpr void ForEachHeaderTable(F&& f) {
  std::apply([&](const auto&... table) { (f(table), ...); }, kHeaderTables);
}

// Copies the header record and every header table from `from`; the drawing
// is left as it is.
void CopyJwwHeader(const JwwDocument& from, JwwDocument& to);

// Empties every table and list and sets the header to its reset values.
void ClearJwwDocument(JwwDocument& jww);

// Sizes the header tables to the counts above, every entry zero.
void SizeJwwTables(JwwDocument& jww);

}  // namespace tenzu
