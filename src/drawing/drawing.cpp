#include "drawing/drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <unordered_map>

#include "formats/entity_layouts.h"
#include "util/sjis.h"

namespace tenzu {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kRadiansPerDegree = std::numbers::pi / 180;

// Colour and line type numbers of the file.
constexpr uint16_t kFirstPen = 1, kLastPen = 9;
constexpr uint16_t kFirstExtendedColor = 101, kLastExtendedColor = 356;
constexpr uint16_t kExtendedColorBase = 100;  // colour 100 + n is extended colour n
// The colour a number outside the pens and extended colours is drawn with,
// the one the writer stores for it.
constexpr uint16_t kFallbackColor = 2;
constexpr uint8_t kFirstPatternLineType = 2, kLastPatternLineType = 9;      // LineTypes 0..7
constexpr uint8_t kFirstRandomLineType = 11, kLastRandomLineType = 15;      // RandomLines 0..4
constexpr uint8_t kFirstDoubleLineType = 16, kLastDoubleLineType = 19;      // DoubleLineTypes 0..3
constexpr uint8_t kFirstExtendedLineType = 31, kLastExtendedLineType = 62;  // ExtendedLineTypes 1..32
constexpr uint8_t kExtendedLineTypeBase = 30;
// Layers and groups are numbered 0 to 15; the writer stores larger numbers as 0.
constexpr uint16_t kLastLayer = 15;
constexpr uint32_t kHiddenState = 0;
constexpr size_t kLayersPerGroup = 16;
// DrawingLimits::cancelled is asked after this many parts.
constexpr size_t kPollParts = 4096;

bool Finite(PaperPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Code page 932 and UTF-8 agree on the bytes below 0x80; only texts with
// others need converting.
std::string Utf8Of(const std::string& cp932) {
  for (const char ch : cp932)
    if (static_cast<unsigned char>(ch) >= 0x80) return Cp932ToUtf8(cp932);
  return cp932;
}

// An affine map of the paper: (x, y) -> (a x + b y + e, c x + d y + f).
struct Placement {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  bool identity = true;

  PaperPoint Apply(double x, double y) const {
    if (identity) return {x, y};
    return {a * x + b * y + e, c * x + d * y + f};
  }
  // A direction, without the shift.
  PaperPoint Turn(double x, double y) const {
    if (identity) return {x, y};
    return {a * x + b * y, c * x + d * y};
  }
  double Determinant() const { return a * d - b * c; }

  // This placement after the insertion's own: the block's coordinates are
  // scaled, turned by the insertion's angle and moved to its point.
  Placement Then(const BlockInsert& r) const {
    const double cs = std::cos(r.Angle), sn = std::sin(r.Angle);
    // Linear part of the insertion: rotate(angle) * scale(sx, sy).
    const double ia = cs * r.ScaleX, ib = -sn * r.ScaleY, ic = sn * r.ScaleX, id = cs * r.ScaleY;
    Placement m;
    m.identity = false;
    m.a = a * ia + b * ic;
    m.b = a * ib + b * id;
    m.c = c * ia + d * ic;
    m.d = c * ib + d * id;
    const PaperPoint at = Apply(r.X, r.Y);
    m.e = at.x;
    m.f = at.y;
    return m;
  }
};

// Dash and gap lengths of a bit pattern, read from its highest used bit
// down, starting with the dash that follows a gap. All ones, all zeros or
// no bits: a continuous line.
LinePattern PatternOfBits(uint32_t pattern, uint32_t bits) {
  LinePattern p;
  const uint32_t n = std::min<uint32_t>(bits, 32);
  if (n == 0) return p;
  auto bit = [&](uint32_t i) { return ((pattern >> (n - 1 - (i % n))) & 1u) != 0; };
  uint32_t first = n;
  for (uint32_t i = 0; i < n; ++i)
    if (bit(i) && !bit(i + n - 1)) {
      first = i;
      break;
    }
  if (first == n) return p;  // no dash after a gap: all ones or all zeros
  bool on = true;
  float run = 0;
  for (uint32_t k = 0; k < n; ++k) {
    if (bit(first + k) != on) {
      p.dashes.push_back(run);
      run = 0;
      on = !on;
    }
    ++run;
  }
  p.dashes.push_back(run);
  return p;
}

LinePattern PatternOfSegments(const ExtendedLineTypeEntry& t) {
  LinePattern p;
  p.unit = LinePattern::Unit::Millimetres;
  const size_t n = std::min<size_t>(t.SegmentCount, t.Segments.size());
  for (size_t k = 0; k < n; ++k) p.dashes.push_back(static_cast<float>(t.Segments[k]));
  return p;
}

// The header tables a drawing is drawn with.
struct Tables {
  const std::vector<PenEntry>& pens;
  const std::vector<ExtendedColorEntry>& colors;
  const std::vector<LayerGroupEntry>& groups;
  const std::vector<LayerEntry>& layers;
};

class Builder {
 public:
  Builder(const Tables& tables, int32_t version, const BlockDefinitionList& definitions, const DrawingLimits& limits,
          Drawing& out)
      : tables_(tables), version_(version), definitions_(definitions), limits_(limits), out_(out) {
    for (size_t i = 0; i < definitions.Size(); ++i) byNumber_.try_emplace(definitions[i].Number, i);
  }

  void Top(const EntityList& list) {
    // Room for the top-level entities; expanded blocks grow the lists further.
    out_.segments.reserve(list.Lines.size() + list.Dimensions.size());
    out_.arcs.reserve(list.Arcs.size());
    out_.points.reserve(list.Points.size());
    out_.texts.reserve(list.Texts.size() + list.Dimensions.size());
    out_.textContents.reserve(list.Texts.size() + list.Dimensions.size());
    out_.solids.reserve(list.Solids.size());
    List(list, Placement{}, 0);
  }

 private:
  // An entity of a block definition is drawn where its outermost insertion
  // is shown: a block is one entity of the layer it is inserted on.
  bool Shown(const EntityAttributes& b) const {
    const size_t group = b.LayerGroup > kLastLayer ? 0 : b.LayerGroup;
    const size_t layer = b.Layer > kLastLayer ? 0 : b.Layer;
    if (group < tables_.groups.size() && tables_.groups[group].State == kHiddenState) return false;
    const size_t l = group * kLayersPerGroup + layer;
    return !(l < tables_.layers.size() && tables_.layers[l].State == kHiddenState);
  }

  Stroke StrokeOf(const EntityAttributes& b) const {
    Stroke s;
    s.colorNumber = b.PenColor;
    s.lineType = b.PenStyle;
    uint16_t c = b.PenColor;
    if (!((c >= kFirstPen && c <= kLastPen) || (c >= kFirstExtendedColor && c <= kLastExtendedColor)))
      c = kFallbackColor;
    if (c <= kLastPen) {
      if (c < tables_.pens.size()) {
        s.color = tables_.pens[c].Color;
        s.widthMm = static_cast<float>(tables_.pens[c].LineWidth);
      }
    } else if (const size_t i = c - kExtendedColorBase; i < tables_.colors.size()) {
      s.color = tables_.colors[i].Color;
      s.widthMm = static_cast<float>(tables_.colors[i].LineWidth);
    }
    return s;
  }

  // The parts each record is drawn as (DrawingLimits); at least one.
  static size_t PartsOf(const Line&) { return 1; }
  static size_t PartsOf(const Arc&) { return DrawingLimits::kArcParts; }
  static size_t PartsOf(const Point& r) {
    return r.PenStyle == kPointWithCodeStyle ? DrawingLimits::kMarkedPointParts : 1;
  }
  static size_t PartsOf(const Text& r) {
    return DrawingLimits::kTextParts + DrawingLimits::kGlyphParts * r.Content.size();
  }
  size_t PartsOf(const Dimension& r) const {
    size_t n = PartsOf(r.MeasureLine) + PartsOf(r.ValueText);
    const DimensionSxf* sxf = entlayout::ShownSxf(r, version_);
    if (!sxf) return n;
    n += PartsOf(sxf->Line1) + PartsOf(sxf->Line2);
    for (const Point* p : {&sxf->Point1, &sxf->Point2, &sxf->Point3, &sxf->Point4}) n += PartsOf(*p);
    return n;
  }
  static size_t PartsOf(const Solid&) { return DrawingLimits::kSolidParts; }
  static size_t PartsOf(const BlockInsert&) { return 1; }

  // Counts `parts`; false when the record is not to be drawn: block contents
  // beyond the budget (the drawing is then shown in part), or anything once
  // the build was cancelled. Top-level records are drawn whatever they cost.
  bool Spend(size_t parts, int depth) {
    if (out_.cancelled) return false;
    if (depth > 0 && (out_.shownInPart || parts > limits_.maxParts || out_.parts > limits_.maxParts - parts)) {
      out_.shownInPart = true;
      return false;
    }
    out_.parts += parts;
    sincePoll_ += parts;
    if (sincePoll_ >= kPollParts) {
      sincePoll_ = 0;
      if (limits_.cancelled && limits_.cancelled()) {
        out_.cancelled = true;
        return false;
      }
    }
    return true;
  }

  // True once nothing more of this list is to be drawn.
  bool Done(int depth) const { return out_.cancelled || (depth > 0 && out_.shownInPart); }

  void List(EntityListView l, const Placement& m, int depth) {
    for (const EntityRef& r : l.Refs) {
      VisitEntity(*l.Records, r, [&](const auto& record) { Draw(record, m, depth); });
      // Past the budget a block's remaining contents are skipped; the
      // top-level entities are all drawn (unless the build was cancelled).
      if (Done(depth)) return;
    }
  }

  template <class Rec>
  void Draw(const Rec& r, const Placement& m, int depth) {
    if (depth == 0 && !Shown(r)) return;
    if (!Spend(PartsOf(r), depth)) return;
    Add(r, m, depth);
  }

  void Add(const Line& r, const Placement& m, int) {
    DrawnSegment s{m.Apply(r.StartX, r.StartY), m.Apply(r.EndX, r.EndY), StrokeOf(r)};
    out_.bounds.Add(s.from);
    out_.bounds.Add(s.to);
    out_.segments.push_back(s);
  }

  void Add(const Arc& r, const Placement& m, int) {
    DrawnArc a;
    a.stroke = StrokeOf(r);
    a.fullCircle = r.FullCircle != 0;
    a.center = m.Apply(r.CenterX, r.CenterY);
    if (m.identity) {
      a.radius = r.Radius;
      a.flatness = r.Flatness;
      a.tilt = r.TiltAngle;
      a.start = r.StartAngle;
      a.sweep = r.ArcAngle;
    } else {
      Place(r, m, a);
    }
    AddArcBounds(a);
    out_.arcs.push_back(a);
  }

  // The arc's ellipse under the placement. Its axes map to the columns of
  // B = L * rotate(tilt) * scale(radius, radius * flatness), L the placement's
  // linear part; B = rotate(phi) * scale(sx, sy) * rotate(theta) gives the
  // new axes (tilt phi, radii sx and |sy|) and shifts the parameter by theta.
  // A mirroring placement (sy < 0) runs the parameter the other way.
  static void Place(const Arc& r, const Placement& m, DrawnArc& a) {
    const double ct = std::cos(r.TiltAngle), st = std::sin(r.TiltAngle);
    const double rx = r.Radius, ry = r.Radius * r.Flatness;
    const double p = (m.a * ct + m.b * st) * rx, q = (-m.a * st + m.b * ct) * ry;
    const double s = (m.c * ct + m.d * st) * rx, t = (-m.c * st + m.d * ct) * ry;
    const double e = (p + t) / 2, f = (p - t) / 2, g = (s + q) / 2, h = (s - q) / 2;
    const double big = std::hypot(e, h), small = std::hypot(f, g);
    const double sx = big + small, sy = big - small;
    const double a1 = std::atan2(g, f), a2 = std::atan2(h, e);
    const double theta = (a2 - a1) / 2, phi = (a2 + a1) / 2;
    a.tilt = phi;
    a.radius = sx;
    a.flatness = sx > 0 ? std::abs(sy) / sx : 1;
    if (sy >= 0) {
      a.start = r.StartAngle + theta;
      a.sweep = r.ArcAngle;
    } else {
      a.start = -(r.StartAngle + theta);
      a.sweep = -r.ArcAngle;
    }
  }

  // The ellipse's extreme places in x and y that lie on the arc, and its ends.
  void AddArcBounds(const DrawnArc& a) {
    const double rx = a.radius, ry = a.radius * a.flatness;
    const double ct = std::cos(a.tilt), st = std::sin(a.tilt);
    const bool whole = a.fullCircle || std::abs(a.sweep) >= kTwoPi;
    auto onArc = [&](double t) {
      if (whole) return true;
      const double from = a.sweep >= 0 ? a.start : a.start + a.sweep;
      double d = std::fmod(t - from, kTwoPi);
      if (d < 0) d += kTwoPi;
      return d <= std::abs(a.sweep);
    };
    const double tx = std::atan2(-ry * st, rx * ct), ty = std::atan2(ry * ct, rx * st);
    for (double t : {tx, tx + std::numbers::pi, ty, ty + std::numbers::pi})
      if (onArc(t)) out_.bounds.Add(PointOnArc(a, t));
    if (!whole) {
      out_.bounds.Add(ArcStart(a));
      out_.bounds.Add(ArcEnd(a));
    }
  }

  void Add(const Point& r, const Placement& m, int) {
    if (r.Temporary != 0) return;
    DrawnPoint p;
    p.at = m.Apply(r.X, r.Y);
    p.stroke = StrokeOf(r);
    if (r.PenStyle == kPointWithCodeStyle) {
      p.marked = true;
      p.code = r.Code;
      p.angle = r.Angle;
      p.scale = r.Scale;
      if (!m.identity) {
        const PaperPoint dir = m.Turn(std::cos(r.Angle), std::sin(r.Angle));
        p.angle = std::atan2(dir.y, dir.x);
        p.scale = r.Scale * std::sqrt(std::abs(m.Determinant()));
      }
    }
    out_.bounds.Add(p.at);
    out_.points.push_back(p);
  }

  uint32_t ContentOf(const Text& r, int depth) {
    if (depth > 0) {
      // Texts of block definitions are held once however often they are drawn.
      const auto [it, added] = contentOf_.try_emplace(&r, static_cast<uint32_t>(out_.textContents.size()));
      if (!added) return it->second;
    }
    // A drawing uses a few fonts for all its texts; each name is converted once.
    auto font = fontUtf8_.find(r.FontName);
    if (font == fontUtf8_.end()) font = fontUtf8_.emplace(r.FontName, Utf8Of(r.FontName)).first;
    out_.textContents.push_back(TextContent{r.Content, Utf8Of(r.Content), r.FontName, font->second});
    return static_cast<uint32_t>(out_.textContents.size() - 1);
  }

  void Add(const Text& r, const Placement& m, int depth) {
    DrawnText t;
    t.stroke = StrokeOf(r);
    t.textKind = r.TextKind;
    t.content = ContentOf(r, depth);
    t.origin = m.Apply(r.StartX, r.StartY);
    t.end = m.Apply(r.EndX, r.EndY);
    const double angle = r.Angle * kRadiansPerDegree;
    t.width = r.SizeX;
    t.height = r.SizeY;
    t.spacing = r.Spacing;
    t.angle = angle;
    if (!m.identity) {
      // The baseline's direction stretches widths and gaps; heights take
      // what the placement does across it.
      const PaperPoint along = m.Turn(std::cos(angle), std::sin(angle));
      const double stretch = std::hypot(along.x, along.y);
      t.angle = std::atan2(along.y, along.x);
      t.width *= stretch;
      t.spacing *= stretch;
      t.height = stretch > 0 ? t.height * std::abs(m.Determinant()) / stretch : 0;
    }
    out_.texts.push_back(t);
    if (DrawsNothing(t, out_.textContents[t.content])) return;  // and is not framed
    const PaperPoint up{-std::sin(t.angle) * t.height, std::cos(t.angle) * t.height};
    out_.bounds.Add(t.origin);
    out_.bounds.Add(t.end);
    out_.bounds.Add({t.origin.x + up.x, t.origin.y + up.y});
    out_.bounds.Add({t.end.x + up.x, t.end.y + up.y});
  }

  // The dimension line and its value; files from version 420 add, for a
  // dimension in SXF mode, two extension lines and four points.
  void Add(const Dimension& r, const Placement& m, int depth) {
    Add(r.MeasureLine, m, depth);
    Add(r.ValueText, m, depth);
    const DimensionSxf* sxf = entlayout::ShownSxf(r, version_);
    if (!sxf) return;
    Add(sxf->Line1, m, depth);
    Add(sxf->Line2, m, depth);
    for (const Point* p : {&sxf->Point1, &sxf->Point2, &sxf->Point3, &sxf->Point4}) Add(*p, m, depth);
  }

  void Add(const Solid& r, const Placement& m, int) {
    DrawnSolid s;
    s.corners = {m.Apply(r.X1, r.Y1), m.Apply(r.X2, r.Y2), m.Apply(r.X3, r.Y3), m.Apply(r.X4, r.Y4)};
    s.colorNumber = r.PenColor;
    s.color = r.PenColor == kSolidWithColor ? r.SolidColor : StrokeOf(r).color;
    for (const PaperPoint& p : s.corners) out_.bounds.Add(p);
    out_.solids.push_back(s);
  }

  void Add(const BlockInsert& r, const Placement& m, int depth) {
    const auto it = byNumber_.find(r.BlockNumber);
    if (it == byNumber_.end()) {
      ++out_.insertionsUndefined;
      return;
    }
    if (depth >= limits_.maxBlockDepth) {
      ++out_.insertionsTooDeep;
      return;
    }
    List(definitions_.EntitiesOf(definitions_[it->second]), m.Then(r), depth + 1);
  }

  const Tables& tables_;
  int32_t version_;
  const BlockDefinitionList& definitions_;
  const DrawingLimits& limits_;
  Drawing& out_;
  std::unordered_map<uint32_t, size_t> byNumber_;
  std::unordered_map<const Text*, uint32_t> contentOf_;
  std::unordered_map<std::string, std::string> fontUtf8_;
  size_t sincePoll_ = 0;  // parts counted since the last question whether to stop
};

Drawing Build(const EntityList& drawing, int32_t version, const BlockDefinitionList& definitions,
              const JwwDocument& tables, const std::vector<LayerGroupEntry>& groups,
              const std::vector<LayerEntry>& layers, const DrawingLimits& limits) {
  Drawing out;
  out.lineTypes = LineTypesOf(tables);
  if (!tables.Pens.empty()) out.background = tables.Pens[0].Color;
  const Tables t{tables.Pens, tables.ExtendedColors, groups, layers};
  Builder(t, version, definitions, limits, out).Top(drawing);
  return out;
}

}  // namespace

std::array<LinePattern, 256> LineTypesOf(const JwwDocument& t) {
  std::array<LinePattern, 256> out;
  for (int n = 0; n < 256; ++n) {
    LinePattern& p = out[static_cast<size_t>(n)];
    auto entry = [&](const auto& table, int first) -> const auto* {
      const size_t i = static_cast<size_t>(n - first);
      return i < table.size() ? &table[i] : nullptr;
    };
    if (n >= kFirstPatternLineType && n <= kLastPatternLineType) {
      if (const auto* e = entry(t.LineTypes, kFirstPatternLineType)) p = PatternOfBits(e->Pattern, e->PatternBits);
    } else if (n >= kFirstRandomLineType && n <= kLastRandomLineType) {
      if (const auto* e = entry(t.RandomLines, kFirstRandomLineType)) p = PatternOfBits(e->Pattern, 32);
    } else if (n >= kFirstDoubleLineType && n <= kLastDoubleLineType) {
      if (const auto* e = entry(t.DoubleLineTypes, kFirstDoubleLineType)) p = PatternOfBits(e->Pattern, e->PatternBits);
    } else if (n >= kFirstExtendedLineType && n <= kLastExtendedLineType) {
      if (const auto* e = entry(t.ExtendedLineTypes, kExtendedLineTypeBase))
        p = e->SegmentCount > 0 ? PatternOfSegments(*e) : PatternOfBits(e->Pattern, e->PatternBits);
    }
  }
  return out;
}

void PaperBox::Add(PaperPoint p) {
  if (!Finite(p)) return;
  if (empty) {
    minX = maxX = p.x;
    minY = maxY = p.y;
    empty = false;
    return;
  }
  minX = std::min(minX, p.x);
  maxX = std::max(maxX, p.x);
  minY = std::min(minY, p.y);
  maxY = std::max(maxY, p.y);
}

bool DrawsNothing(const DrawnText& text, const TextContent& content) {
  return content.text.empty() || text.origin == text.end;
}

PaperPoint PointOnArc(const DrawnArc& arc, double t) {
  const double x = arc.radius * std::cos(t), y = arc.radius * arc.flatness * std::sin(t);
  const double ct = std::cos(arc.tilt), st = std::sin(arc.tilt);
  return {arc.center.x + x * ct - y * st, arc.center.y + x * st + y * ct};
}

Drawing BuildDrawing(const JwwDocument& jww, const DrawingLimits& limits) {
  Drawing drawing = Build(jww, jww.Header.Version, jww.BlockDefinitions, jww, jww.LayerGroups, jww.Layers, limits);
  drawing.paperCode = jww.Header.PaperSize;
  return drawing;
}

Drawing BuildDrawing(const JwsDocument& jws, const JwwDocument& tables, const DrawingLimits& limits) {
  return Build(jws, jws.Version, jws.BlockDefinitions, tables, tables.LayerGroups, tables.Layers, limits);
}

}  // namespace tenzu
