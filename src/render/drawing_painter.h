// Paints a drawing with Qt: the one routine behind the preview pane, the
// thumbnails and the exported pictures. Paper millimetres (y upwards) are
// mapped to the device by a transform; lines follow their pen widths on paper
// between one device pixel and a few, as on a CAD screen; what is smaller than a pixel
// is passed over, so a very large drawing stays quick to paint.
#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QTransform>
#include <functional>

#include "drawing/drawing.h"

class QPainter;

namespace tenzu {

struct PaintOptions {
  QColor paper = Qt::white;        // the sheet's colour (JW users know white paper)
  double pixelsPerPatternBit = 1;  // the length of one bit of a line type's bit pattern
  bool texts = true;               // texts drawn as text (else as their baseline)
  // Texts drawn as filled outlines of their characters rather than as text
  // runs: for vector pictures, whose viewers would lay the runs out again in
  // fonts of their own and without the texts' character spacing.
  bool textOutlines = false;
  // The corners all arcs in view are drawn with, at most (each arc takes at
  // least kFewestArcCorners): arcs in view beyond what this allows are drawn
  // with fewer corners each, so that painting stays within the drawing's
  // budget (DrawingLimits) however the view is zoomed.
  size_t arcCorners = DrawingLimits::kDefaultParts;
  // Arcs as curves the device keeps (pieces of Bézier curves) rather than
  // as corners: for vector documents, whose readers draw curves smoothly at
  // any zoom. options.arcCorners does not apply to them.
  bool arcsAsCurves = false;
  // Lines as wide as their pens on paper (Stroke::widthMm), and never
  // thinner than thinnestLineMm, instead of between one pixel and a few as
  // on a screen: for pages printed at their size. Hairlines (the baselines
  // of tiny texts, point marks) are then thinnestLineMm wide too.
  bool widthsOnPaper = false;
  double thinnestLineMm = 0.1;
  // Everything (lines, texts, points and solids) in black, as drawings are
  // usually printed; the paper stays options.paper.
  bool monochrome = false;
  // The device pixels of one screen pixel: the size of what is drawn at a
  // screen's size, dots and point marks.
  double screenPixel = 1;
  // Asked now and then while painting (every few thousand parts): true
  // when the picture is no longer wanted; painting then stops at once.
  std::function<bool()> cancelled;
};

// The fewest and the most corners an arc in view is drawn with.
constexpr int kFewestArcCorners = 6, kMostArcCorners = 720;

// The transform that shows `box` whole and centred in `target`, keeping the
// proportions, with `margin` device pixels around; y turned upwards. An empty
// box shows the paper's origin at the middle.
QTransform FitPaper(const PaperBox& box, const QRectF& target, double margin = 8);

// Paints the drawing's solids, segments, arcs, points and texts in that order
// through `paperToDevice` onto what `painter` paints on. The painter's own
// transform is left as it was. False when options.cancelled stopped it
// before the end.
bool PaintDrawing(QPainter& painter, const Drawing& drawing, const QTransform& paperToDevice,
                  const PaintOptions& options = {});

// A picture of the whole drawing fitted into `size` pixels, on the paper
// colour, with `margin` pixels around it (as FitPaper); a null image when
// options.cancelled stopped the painting.
QImage RenderDrawing(const Drawing& drawing, QSize size, const PaintOptions& options = {}, double margin = 8);

// The colour of 0x00BBGGRR; a colour that would vanish on the paper (the
// paper's own) is drawn black.
QColor ScreenColor(uint32_t bgr, const QColor& paper);

// The colour `bgr` is drawn in with `options`: black when monochrome, else
// its ScreenColor on options.paper.
QColor InkColor(uint32_t bgr, const PaintOptions& options);

}  // namespace tenzu
