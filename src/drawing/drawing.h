// What a drawing shows on paper, as plain records a painter walks: line
// segments, arcs, points, texts and solids in paper millimetres, each with
// the colour, width and line type it is drawn with, and the box around them.
//
// JW files keep coordinates in paper millimetres (y upwards); the scales of
// the layer groups tell the real size and do not change what is drawn. Block
// insertions are expanded into the same lists. Entities of hidden layers or
// layer groups, temporary points and insertions that name no definition are
// left out. Nothing here knows a window toolkit; a painter draws the lists in
// this order: solids, segments, arcs, points, texts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/jws_document.h"
#include "model/jww_document.h"

namespace tenzu {

// A place on the paper, in millimetres.
struct PaperPoint {
  double x = 0, y = 0;
  bool operator==(const PaperPoint&) const = default;
};

// The smallest box around a set of places; empty until a finite place is added.
struct PaperBox {
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool empty = true;
  void Add(PaperPoint p);
  bool operator==(const PaperBox&) const = default;
};

// How a line is drawn.
struct Stroke {
  uint32_t color = 0;        // 0x00BBGGRR: the pen's screen colour
  float widthMm = 0;         // the pen's line width on paper, in millimetres
  uint16_t colorNumber = 0;  // the entity's colour number: 1-9 a pen, 101-356 an extended colour
  uint8_t lineType = 1;      // the entity's line type number; Drawing::lineTypes says how it looks
  bool operator==(const Stroke&) const = default;
};

// The look of a line type: empty `dashes` for a continuous line, otherwise
// the lengths of dash, gap, dash, gap ... in turn, repeated along the line.
struct LinePattern {
  enum class Unit : uint8_t {
    PatternBits,  // one unit per bit of the line type's bit pattern; the screen decides its length
    Millimetres,  // lengths on paper (extended line types with their own segments)
  };
  std::vector<float> dashes;
  Unit unit = Unit::PatternBits;
  bool operator==(const LinePattern&) const = default;
};

struct DrawnSegment {
  PaperPoint from, to;
  Stroke stroke;
};

// An arc of an ellipse, or the whole ellipse: the places
//   center + rotated by tilt (radius * cos t, radius * flatness * sin t)
// for t from `start` to `start + sweep`. Angles in radians, counter-clockwise;
// a negative sweep runs clockwise. A circle has flatness 1.
struct DrawnArc {
  PaperPoint center;
  double radius = 0, flatness = 1, tilt = 0, start = 0, sweep = 0;
  bool fullCircle = false;  // the whole ellipse, whatever start and sweep say
  Stroke stroke;
};

// The place of parameter `t` on the arc's ellipse; ArcStart and ArcEnd are
// the places of `start` and `start + sweep`.
PaperPoint PointOnArc(const DrawnArc& arc, double t);
inline PaperPoint ArcStart(const DrawnArc& arc) { return PointOnArc(arc, arc.start); }
inline PaperPoint ArcEnd(const DrawnArc& arc) { return PointOnArc(arc, arc.start + arc.sweep); }

// A point. A marked point (line type 100 in the file) is drawn as the point
// mark `code`, turned by `angle` (radians) and sized by `scale`; the others
// as a dot.
struct DrawnPoint {
  PaperPoint at;
  bool marked = false;
  uint32_t code = 0;
  double angle = 0, scale = 0;
  Stroke stroke;
};

// A text's strings, shared by every place the same text is drawn (a text of
// a block definition inserted many times is held once). The file's code
// page 932 bytes are kept as they are, beside their UTF-8 for display.
struct TextContent {
  std::string text, textUtf8;
  std::string fontName, fontNameUtf8;
};

// A line of text: its baseline runs from `origin` (the lower left corner of
// the first character) towards `end` in the direction `angle` (radians).
// `width` is the width of a full-width character (a half-width one takes
// half), `height` the character height and `spacing` the gap between
// characters, all in millimetres.
struct DrawnText {
  PaperPoint origin, end;
  double width = 0, height = 0, spacing = 0, angle = 0;
  uint32_t textKind = 0;  // the text kind number as the file holds it
  uint32_t content = 0;   // index into Drawing::textContents
  Stroke stroke;
};

// True for a text that draws nothing: one of no characters, or one without
// length (its start point is its end point). Recent Jw_cad versions keep
// their print settings as such texts ("Printer_Orientation = 0", size 3,
// at 0, -1000), far below the drawing, and do not show them. They stay out
// of the drawing's box.
bool DrawsNothing(const DrawnText& text, const TextContent& content);

// A filled quadrilateral, corners in the file's order.
struct DrawnSolid {
  std::array<PaperPoint, 4> corners{};
  uint32_t color = 0;  // 0x00BBGGRR: the solid's own colour (colour number 10) or its pen's
  uint16_t colorNumber = 0;
};

// Bounds against hostile files: a block definition that inserts itself, or
// blocks nested so that their expansion would outgrow memory and time.
//
// A drawing is budgeted by the work it causes its painter, counted in parts:
// a segment or a dot is one part, a marked point kMarkedPointParts, a solid
// kSolidParts (it fills an area), an arc kArcParts (the painter shares its
// corners out so that they stay within the same budget, see PaintOptions),
// a text kGlyphParts for each byte of its string (each character a glyph to
// lay out and fill, counted each time the text is drawn) and kTextParts
// more, and a dimension the parts it is drawn as. Every entity walked counts
// at least one part, so block insertions that draw nothing are bounded too.
// Top-level entities are always drawn (the file itself bounds them) but
// count; block contents stop where the budget ends. The default budget
// paints any drawing at 256 pixels in about a second.
struct DrawingLimits {
  static constexpr size_t kArcParts = 16;
  static constexpr size_t kGlyphParts = 4;
  static constexpr size_t kTextParts = 4;
  static constexpr size_t kSolidParts = 16;
  static constexpr size_t kMarkedPointParts = 4;
  static constexpr size_t kDefaultParts = 1'000'000;

  int maxBlockDepth = 16;           // insertions nested deeper are not expanded
  size_t maxParts = kDefaultParts;  // parts drawn, in all
  // Asked now and then (every few thousand parts): true when the drawing is
  // no longer wanted; the build then stops at once and marks it cancelled.
  std::function<bool()> cancelled;
};

struct Drawing {
  std::vector<DrawnSolid> solids;
  std::vector<DrawnSegment> segments;
  std::vector<DrawnArc> arcs;
  std::vector<DrawnPoint> points;
  std::vector<DrawnText> texts;
  std::vector<TextContent> textContents;
  // Every line type number (0 to 255) looks up its pattern here.
  std::array<LinePattern, 256> lineTypes;
  uint32_t background = 0xFFFFFF;  // 0x00BBGGRR: pen 0's screen colour
  // The JWW header's paper code (PaperSheetOf tells the sheet); a JWS
  // figure has none.
  std::optional<int32_t> paperCode;
  PaperBox bounds;  // around everything drawn, and only that
  // What was left out, and why.
  size_t insertionsTooDeep = 0;    // insertions beyond maxBlockDepth
  size_t insertionsUndefined = 0;  // insertions naming no block definition
  size_t parts = 0;                // the parts counted (DrawingLimits)
  // Shown in part: maxParts was reached and the rest of the block contents
  // is missing. The drawing is larger than can be drawn; what fitted is here.
  bool shownInPart = false;
  bool cancelled = false;  // DrawingLimits::cancelled said stop: the lists end anywhere
};

// The look of every line type number (0 to 255) under the tables' line
// types, as Drawing::lineTypes holds it.
std::array<LinePattern, 256> LineTypesOf(const JwwDocument& tables);

// The drawing of a JWW document, drawn with its own header tables: pens,
// extended colours, line types and the states of its layers and groups.
Drawing BuildDrawing(const JwwDocument& jww, const DrawingLimits& limits = {});

// The drawing of a JWS figure. A figure file holds no pens, line types or
// layer states of its own: `tables` gives them, as a new drawing has them
// (SetNewDrawing) or as the drawing it will be converted into.
Drawing BuildDrawing(const JwsDocument& jws, const JwwDocument& tables, const DrawingLimits& limits = {});

}  // namespace tenzu
