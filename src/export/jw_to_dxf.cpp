#include "export/jw_to_dxf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "drawing/drawing.h"
#include "drawing/paper_sheet.h"
#include "drawing/text_layout.h"
#include "export/block_graph.h"
#include "export/dxf_colors.h"
#include "export/dxf_document.h"
#include "export/dxf_entities.h"
#include "formats/entity_layouts.h"
#include "util/sjis.h"

namespace tenzu {
namespace {

constexpr double kDegreesPerRadian = 180 / std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;
// The paper length of one bit of a bit-pattern line type.
constexpr double kMillimetresPerPatternBit = 0.5;
// Colour numbers of the file (as the drawing reads them).
constexpr uint16_t kFirstPen = 1, kLastPen = 9, kFirstExtendedColor = 101, kLastExtendedColor = 356;
constexpr uint16_t kExtendedColorBase = 100, kFallbackColor = 2;
constexpr uint16_t kLastLayer = 15;
constexpr size_t kLayersPerGroup = 16;
constexpr uint32_t kHiddenState = 0;
constexpr size_t kMostWarnings = 100;

std::string Utf8Of(std::string_view cp932) {
  for (const char ch : cp932)
    if (static_cast<unsigned char>(ch) >= 0x80) return Cp932ToUtf8(cp932);
  return std::string(cp932);
}

// Names of table entries may not hold these characters.
std::string TableName(const std::string& utf8) {
  std::string out;
  for (const char ch : utf8) out += std::string_view("<>/\\\":;?*|=`").find(ch) == std::string_view::npos ? ch : '_';
  return out;
}

// The file of a Windows font by its family name, as CAD programs look up a
// style's font; the family itself for a font of no known file (they then
// go by the family in the style's extended data).
std::string TrueTypeFileOf(const std::string& family) {
  static constexpr std::pair<std::string_view, std::string_view> kFiles[] = {
      {"ＭＳ ゴシック", "msgothic.ttc"}, {"ＭＳ Ｐゴシック", "msgothic.ttc"},
      {"MS Gothic", "msgothic.ttc"},     {"MS PGothic", "msgothic.ttc"},
      {"MS UI Gothic", "msgothic.ttc"},  {"ＭＳ 明朝", "msmincho.ttc"},
      {"ＭＳ Ｐ明朝", "msmincho.ttc"},   {"MS Mincho", "msmincho.ttc"},
      {"MS PMincho", "msmincho.ttc"},    {"メイリオ", "meiryo.ttc"},
      {"Meiryo", "meiryo.ttc"},          {"游ゴシック", "YuGothR.ttc"},
      {"Yu Gothic", "YuGothR.ttc"},      {"游明朝", "yumin.ttf"},
      {"Yu Mincho", "yumin.ttf"},
  };
  for (const auto& [name, file] : kFiles)
    if (family == name) return std::string(file);
  return family;
}

bool Finite(std::initializer_list<double> values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

char HexDigit(size_t n) { return "0123456789ABCDEF"[n & 0xF]; }

// The sheet of a paper code, centred on the origin, in paper millimetres.
std::optional<DxfBox> PaperOf(int32_t size) {
  const std::optional<PaperSheet> sheet = PaperSheetOf(size);
  if (!sheet) return std::nullopt;
  return DxfBox{-sheet->widthMm / 2, -sheet->heightMm / 2, sheet->widthMm / 2, sheet->heightMm / 2, false};
}

// Where an entity is written: model space (scaled, on its own layer) or a
// block (paper millimetres, layer "0").
struct Target {
  DxfGroups* groups;
  DxfHandle owner;
  bool topLevel;
};

class Exporter {
 public:
  Exporter(const JwwDocument& tables, const std::vector<LayerGroupEntry>& groups, int32_t version,
           const BlockDefinitionList& definitions, DxfExport& out)
      : tables_(tables), groups_(groups), version_(version), definitions_(definitions), out_(out) {
    lineTypes_ = LineTypesOf(tables);
  }

  std::string Run(const EntityList& top, std::optional<DxfBox> paper, double paperScale) {
    doc_.paper = paper;
    doc_.paperScale = paperScale;
    AddLayers();
    AddLineTypes();
    AddBlocks();
    Target model{&doc_.modelSpace, kModelSpaceRecord, true};
    List(top, model);
    if (unsaidWarnings_ > 0)
      out_.warnings.push_back("and " + std::to_string(unsaidWarnings_) + " more block insertions left out");
    if (skipped_ > 0)
      out_.warnings.push_back(std::to_string(skipped_) +
                              " entities with coordinates that are not numbers or without size were left out");
    return AssembleDxf(doc_);
  }

 private:
  void AddLayers() {
    layerNames_.resize(kLayersPerGroup * kLayersPerGroup);
    for (size_t g = 0; g < kLayersPerGroup; ++g)
      for (size_t l = 0; l < kLayersPerGroup; ++l) {
        const size_t i = g * kLayersPerGroup + l;
        std::string name{HexDigit(g), '-', HexDigit(l)};
        const LayerEntry* entry = i < tables_.Layers.size() ? &tables_.Layers[i] : nullptr;
        if (entry && !entry->Name.empty()) name += " " + TableName(Utf8Of(entry->Name));
        const bool groupHidden = g < groups_.size() && groups_[g].State == kHiddenState;
        const bool layerHidden = entry && entry->State == kHiddenState;
        layerNames_[i] = name;
        doc_.layers.push_back(DxfLayer{name, 7, groupHidden || layerHidden});
      }
  }

  void AddLineTypes() {
    for (size_t n = 0; n < lineTypes_.size(); ++n) {
      const LinePattern& p = lineTypes_[n];
      // A pattern of lengths that are not numbers draws as a continuous line.
      if (p.dashes.empty() || !std::all_of(p.dashes.begin(), p.dashes.end(), [](float d) { return std::isfinite(d); }))
        continue;
      const double unit = p.unit == LinePattern::Unit::Millimetres ? 1.0 : kMillimetresPerPatternBit;
      DxfLineType t;
      t.name = "JW" + std::to_string(n);
      t.description = "Jw_cad line type " + std::to_string(n);
      // Dash, gap, dash ... in turn; an odd count is repeated so that the
      // turns stay in step.
      const size_t count = p.dashes.size() % 2 ? 2 * p.dashes.size() : p.dashes.size();
      for (size_t k = 0; k < count; ++k) {
        const double length = p.dashes[k % p.dashes.size()] * unit;
        t.pattern.push_back(k % 2 ? -length : length);
      }
      lineTypeNames_[n] = t.name;
      doc_.lineTypes.push_back(std::move(t));
    }
  }

  // Every usable definition becomes a block; those on a cycle of
  // insertions are told and left out.
  void AddBlocks() {
    const BlockGraph graph = AnalyseBlocks(definitions_);
    for (const size_t i : graph.cyclic) {
      const StoredBlockDefinition& d = definitions_[i];
      cyclicNumbers_.insert(d.Number);
      Warn("block definition " + std::to_string(d.Number) + " \"" + Utf8Of(definitions_.NameOf(d)) +
           "\" inserts itself (directly or through other blocks); it and its insertions "
           "are left out");
    }
    for (const auto& [number, index] : graph.usable) blockNames_[number] = BlockName(definitions_[index]);
    for (const auto& [number, index] : graph.usable) {
      const StoredBlockDefinition& d = definitions_[index];
      DxfBlock block;
      block.name = blockNames_[number];
      block.record = doc_.NewHandle();
      DxfGroups entities;
      Target target{&entities, block.record, false};
      List(definitions_.EntitiesOf(d), target);
      block.entities = std::move(entities);
      doc_.blocks.push_back(std::move(block));
    }
  }

  std::string BlockName(const StoredBlockDefinition& d) const {
    std::string name = "JW_BLOCK_" + std::to_string(d.Number);
    const std::string_view jwName = definitions_.NameOf(d);
    if (!jwName.empty()) name += " " + TableName(Utf8Of(jwName));
    return name;
  }

  void List(EntityListView l, const Target& t) {
    for (const EntityRef& r : l.Refs) VisitEntity(*l.Records, r, [&](const auto& record) { Add(record, t); });
  }

  double ScaleOf(const EntityAttributes& a, const Target& t) const {
    if (!t.topLevel) return 1;
    const size_t g = a.LayerGroup > kLastLayer ? 0 : a.LayerGroup;
    const double s = g < groups_.size() ? groups_[g].Scale : 1;
    return std::isfinite(s) && s > 0 ? s : 1;
  }

  DxfLook LookOf(const EntityAttributes& a, const Target& t) const {
    DxfLook look;
    if (t.topLevel) {
      const size_t g = a.LayerGroup > kLastLayer ? 0 : a.LayerGroup;
      const size_t l = a.Layer > kLastLayer ? 0 : a.Layer;
      look.layer = layerNames_[g * kLayersPerGroup + l];
      look.lineTypeScale = ScaleOf(a, t);
    }
    const auto type = lineTypeNames_.find(a.PenStyle);
    look.lineType = type == lineTypeNames_.end() ? "Continuous" : type->second;
    uint16_t c = a.PenColor;
    if (!((c >= kFirstPen && c <= kLastPen) || (c >= kFirstExtendedColor && c <= kLastExtendedColor)))
      c = kFallbackColor;
    uint32_t bgr = 0;
    double width = 0;
    if (c <= kLastPen) {
      if (c < tables_.Pens.size()) {
        bgr = tables_.Pens[c].Color;
        width = tables_.Pens[c].LineWidth;
      }
      look.color = NearestAci(bgr);
    } else {
      if (const size_t i = c - kExtendedColorBase; i < tables_.ExtendedColors.size()) {
        bgr = tables_.ExtendedColors[i].Color;
        width = tables_.ExtendedColors[i].LineWidth;
      }
      look.color = NearestAci(bgr);
      look.trueColor = DxfTrueColor(bgr);
    }
    look.lineweight = NearestLineweight(width);
    return look;
  }

  template <class Entity>
  void Write(const Target& t, const DxfLook& look, const Entity& e, std::initializer_list<DxfPoint> places) {
    WriteEntity(*t.groups, doc_.NewHandle(), t.owner, look, e);
    if (t.topLevel)
      for (const DxfPoint& p : places) doc_.extents.Add({p.x, p.y});
  }

  void Add(const Line& r, const Target& t) {
    const double s = ScaleOf(r, t);
    if (!Finite({r.StartX * s, r.StartY * s, r.EndX * s, r.EndY * s})) return Skip();
    DxfLine e{{r.StartX * s, r.StartY * s}, {r.EndX * s, r.EndY * s}};
    Write(t, LookOf(r, t), e, {e.start, e.end});
  }

  void Add(const Arc& r, const Target& t) {
    const double s = ScaleOf(r, t);
    const DxfPoint c{r.CenterX * s, r.CenterY * s};
    const double radius = r.Radius * s;
    if (!Finite({c.x, c.y, radius, r.StartAngle, r.ArcAngle, r.TiltAngle, r.Flatness}) || !(radius > 0) ||
        !(r.Flatness > 0))
      return Skip();
    const bool whole = r.FullCircle != 0 || std::abs(r.ArcAngle) >= kTwoPi;
    if (!whole && r.ArcAngle == 0) return Skip();
    double start = r.StartAngle, sweep = r.ArcAngle;
    if (sweep < 0) start += sweep, sweep = -sweep;
    const DxfLook look = LookOf(r, t);
    const std::initializer_list<DxfPoint> box = {
        {c.x - radius * std::max(1.0, r.Flatness), c.y - radius * std::max(1.0, r.Flatness)},
        {c.x + radius * std::max(1.0, r.Flatness), c.y + radius * std::max(1.0, r.Flatness)}};
    if (std::abs(r.Flatness - 1) < 1e-9) {
      if (whole) return Write(t, look, DxfCircle{c, radius}, box);
      const double from = (start + r.TiltAngle) * kDegreesPerRadian;
      return Write(t, look, DxfArc{c, radius, from, from + sweep * kDegreesPerRadian}, box);
    }
    DxfEllipse e;
    e.center = c;
    double tilt = r.TiltAngle, major = radius;
    e.ratio = r.Flatness;
    if (r.Flatness > 1) {
      // The longer axis is the second one: turn the axes a quarter and the
      // parameter back by as much.
      tilt += std::numbers::pi / 2;
      major = radius * r.Flatness;
      e.ratio = 1 / r.Flatness;
      start -= std::numbers::pi / 2;
    }
    e.ratio = std::max(e.ratio, 1e-6);
    e.majorAxis = {major * std::cos(tilt), major * std::sin(tilt)};
    e.startParameter = whole ? 0 : start;
    e.endParameter = whole ? kTwoPi : start + sweep;
    Write(t, look, e, box);
  }

  void Add(const Point& r, const Target& t) {
    if (r.Temporary != 0) return;
    const double s = ScaleOf(r, t);
    if (!Finite({r.X * s, r.Y * s})) return Skip();
    const DxfPointEntity e{{r.X * s, r.Y * s}};
    Write(t, LookOf(r, t), e, {e.at});
  }

  const std::string& StyleOf(const std::string& font) {
    const auto it = styleNames_.find(font);
    if (it != styleNames_.end()) return it->second;
    const std::string utf8 = Utf8Of(font);
    std::string name = utf8.empty() ? std::string("Standard") : TableName(utf8);
    // Two fonts whose names differ only in characters a table name cannot
    // hold share one style.
    if (!utf8.empty() && styleTaken_.insert(name).second)
      doc_.styles.push_back(DxfTextStyle{name, TrueTypeFileOf(utf8), utf8});
    return styleNames_.emplace(font, name).first->second;
  }

  // The text as DXF places it, `s` times its paper size; false when it has
  // nothing to show.
  bool TextOf(const Text& r, double s, DxfText& e, double& length) {
    if (!Finite({r.StartX * s, r.StartY * s, r.SizeX * s, r.SizeY * s, r.Spacing * s, r.Angle})) return false;
    DrawnText drawn;
    drawn.width = r.SizeX;
    drawn.height = r.SizeY;
    drawn.spacing = r.Spacing;
    TextContent content;
    content.text = r.Content;
    content.textUtf8 = Utf8Of(r.Content);
    // The width each character would take in a font of its own widths:
    // a full-width one as wide as it is high, a half-width one half that.
    double natural = 0;
    for (const TextCell& cell : LayOutText(drawn, content)) natural += cell.fullWidth ? r.SizeY : r.SizeY / 2;
    length = LaidOutLength(drawn, content) * s;
    e.origin = {r.StartX * s, r.StartY * s};
    e.height = std::abs(r.SizeY * s);
    e.rotationDegrees = r.Angle;
    e.widthFactor = natural > 0 && length > 0 ? std::clamp(length / (natural * s), 0.01, 100.0) : 1;
    e.text = content.textUtf8;
    e.style = StyleOf(r.FontName);
    return !e.text.empty() && e.height > 0;
  }

  void Add(const Text& r, const Target& t) {
    // A text without length shows nothing (Jw_cad keeps its print settings so).
    if (r.StartX == r.EndX && r.StartY == r.EndY) return;
    const double s = ScaleOf(r, t);
    DxfText e;
    double length = 0;
    if (!TextOf(r, s, e, length)) return Skip();
    const double a = r.Angle / kDegreesPerRadian;
    Write(t, LookOf(r, t), e, {e.origin, {e.origin.x + length * std::cos(a), e.origin.y + length * std::sin(a)}});
  }

  // The dimension's own block holds its parts at their places (`s` times
  // paper millimetres); the DIMENSION measures its line.
  void Add(const Dimension& r, const Target& t) {
    const double s = ScaleOf(r, t);
    const Line& m = r.MeasureLine;
    if (!Finite({m.StartX * s, m.StartY * s, m.EndX * s, m.EndY * s})) return Skip();
    DxfBlock block;
    block.name = "*D" + std::to_string(++dimensionBlocks_);
    block.record = doc_.NewHandle();
    DxfGroups parts;
    const Target inside{&parts, block.record, false};
    // The parts lie on layer "0" (the DIMENSION's layer shows them), their
    // line types at the paper length of the dimension's group.
    auto look = [&](const EntityAttributes& a) {
      DxfLook l = LookOf(a, inside);
      l.lineTypeScale = s;
      return l;
    };
    auto line = [&](const Line& l) {
      if (!Finite({l.StartX * s, l.StartY * s, l.EndX * s, l.EndY * s})) return;
      Write(inside, look(l), DxfLine{{l.StartX * s, l.StartY * s}, {l.EndX * s, l.EndY * s}}, {});
    };
    line(m);
    DxfText text;
    double length = 0;
    const bool hasText = TextOf(r.ValueText, s, text, length);
    if (hasText) Write(inside, look(r.ValueText), text, {});
    if (const DimensionSxf* sxf = entlayout::ShownSxf(r, version_)) {
      line(sxf->Line1);
      line(sxf->Line2);
      for (const Point* p : {&sxf->Point1, &sxf->Point2, &sxf->Point3, &sxf->Point4})
        if (p->Temporary == 0 && Finite({p->X * s, p->Y * s}))
          Write(inside, look(*p), DxfPointEntity{{p->X * s, p->Y * s}}, {});
    }
    block.entities = std::move(parts);

    DxfLinearDimension d;
    d.block = block.name;
    d.from = {m.StartX * s, m.StartY * s};
    d.to = {m.EndX * s, m.EndY * s};
    d.angleDegrees = std::atan2(d.to.y - d.from.y, d.to.x - d.from.x) * kDegreesPerRadian;
    if (hasText) {
      const double a = r.ValueText.Angle / kDegreesPerRadian;
      d.textMiddle = {text.origin.x + std::cos(a) * length / 2 - std::sin(a) * text.height / 2,
                      text.origin.y + std::sin(a) * length / 2 + std::cos(a) * text.height / 2};
      d.text = text.text;
    } else {
      d.textMiddle = {(d.from.x + d.to.x) / 2, (d.from.y + d.to.y) / 2};
      d.text = " ";  // no value shown
    }
    doc_.blocks.push_back(std::move(block));
    Write(t, LookOf(r, t), d, {d.from, d.to});
  }

  void Add(const Solid& r, const Target& t) {
    const double s = ScaleOf(r, t);
    if (!Finite({r.X1 * s, r.Y1 * s, r.X2 * s, r.Y2 * s, r.X3 * s, r.Y3 * s, r.X4 * s, r.Y4 * s})) return Skip();
    DxfSolid e;
    // JW fills the corners in order round the edge; DXF takes the last two the other way round.
    e.corners[0] = {r.X1 * s, r.Y1 * s};
    e.corners[1] = {r.X2 * s, r.Y2 * s};
    e.corners[2] = {r.X4 * s, r.Y4 * s};
    e.corners[3] = {r.X3 * s, r.Y3 * s};
    DxfLook look = LookOf(r, t);
    if (r.PenColor == kSolidWithColor) {
      look.color = NearestAci(r.SolidColor);
      look.trueColor = DxfTrueColor(r.SolidColor);
    }
    Write(t, look, e, {e.corners[0], e.corners[1], e.corners[2], e.corners[3]});
  }

  void Add(const BlockInsert& r, const Target& t) {
    const auto name = blockNames_.find(r.BlockNumber);
    if (name == blockNames_.end()) {
      char at[96];
      std::snprintf(at, sizeof at, "(%.6g, %.6g)", r.X, r.Y);
      const bool cyclic = cyclicNumbers_.count(r.BlockNumber) != 0;
      Warn("insertion of block " + std::to_string(r.BlockNumber) + " at " + at +
           (t.topLevel ? " in the drawing" : " in a block definition") +
           (cyclic ? " left out: that block inserts itself" : " left out: no such block is defined"));
      return;
    }
    const double s = ScaleOf(r, t);
    if (!Finite({r.X * s, r.Y * s, r.ScaleX * s, r.ScaleY * s, r.Angle})) return Skip();
    DxfInsert e{name->second, {r.X * s, r.Y * s}, r.ScaleX * s, r.ScaleY * s, r.Angle * kDegreesPerRadian};
    Write(t, LookOf(r, t), e, {e.at});
  }

  void Skip() { ++skipped_; }

  // The first warnings are kept word for word, the rest only counted: a
  // hostile file of a million broken insertions gets a short list.
  void Warn(std::string text) {
    if (out_.warnings.size() < kMostWarnings)
      out_.warnings.push_back(std::move(text));
    else
      ++unsaidWarnings_;
  }

  const JwwDocument& tables_;
  const std::vector<LayerGroupEntry>& groups_;
  int32_t version_;
  const BlockDefinitionList& definitions_;
  DxfExport& out_;
  DxfDocument doc_;
  std::array<LinePattern, 256> lineTypes_;
  std::vector<std::string> layerNames_;
  std::unordered_map<size_t, std::string> lineTypeNames_;
  std::unordered_map<uint32_t, std::string> blockNames_;
  std::unordered_map<std::string, std::string> styleNames_;
  std::unordered_set<std::string> styleTaken_;
  std::unordered_set<uint32_t> cyclicNumbers_;
  size_t dimensionBlocks_ = 0;
  size_t skipped_ = 0;
  size_t unsaidWarnings_ = 0;
};

}  // namespace

DxfExport JwwToDxf(const JwwDocument& jww) {
  DxfExport out;
  const size_t g = jww.Header.WriteGroup >= 0 && static_cast<size_t>(jww.Header.WriteGroup) < jww.LayerGroups.size()
                       ? static_cast<size_t>(jww.Header.WriteGroup)
                       : 0;
  const double groupScale = g < jww.LayerGroups.size() ? jww.LayerGroups[g].Scale : 1;
  // A scale that would put the sheet's corners beyond any number leaves them in paper millimetres.
  const double scale = std::isfinite(groupScale) && groupScale > 0 && groupScale < 1e100 ? groupScale : 1;
  out.text = Exporter(jww, jww.LayerGroups, jww.Header.Version, jww.BlockDefinitions, out)
                 .Run(jww, PaperOf(jww.Header.PaperSize), scale);
  return out;
}

DxfExport JwsToDxf(const JwsDocument& jws, const JwwDocument& tables) {
  DxfExport out;
  // The figure's own group scales, the tables' layer states.
  std::vector<LayerGroupEntry> groups = tables.LayerGroups;
  for (size_t g = 0; g < groups.size() && g < jws.LayerGroups.size(); ++g) groups[g].Scale = jws.LayerGroups[g].Scale;
  out.text = Exporter(tables, groups, jws.Version, jws.BlockDefinitions, out).Run(jws, std::nullopt, 1);
  return out;
}

}  // namespace tenzu
