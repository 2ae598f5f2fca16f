#include "render/drawing_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QVector>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <unordered_map>

#include "drawing/text_layout.h"
#include "render/text_fonts.h"

namespace tenzu {

namespace {

// Above this many primitives the lines are drawn without smoothing: a large
// drawing then paints in a fraction of the time.
constexpr size_t kSmoothLimit = 200'000;
// Lines are never drawn wider than this many pixels.
constexpr double kWidestLinePixels = 2.5;
// Texts lower than this many pixels are drawn as their baseline.
constexpr double kSmallestTextPixels = 3.0;

// Texts are laid out with fonts of at most this many pixels.
constexpr int kLargestTextPixels = 1 << 16;
// Painting asks whether to stop after about this many parts.
constexpr size_t kPollParts = 4096;
// Lines of one pen are handed to Qt this many at a time.
constexpr qsizetype kLinesPerCall = 4096;

double Scale(const QTransform& t) { return std::sqrt(std::abs(t.determinant())); }

// `v` rounded towards zero as an int between `lo` and `hi`; not a number
// gives `lo`. (A plain cast of a double beyond an int is undefined.)
int ClampedInt(double v, int lo, int hi) {
  if (!(v > lo)) return lo;
  if (!(v < hi)) return hi;
  return static_cast<int>(v);
}

// Whether painting is to stop: options.cancelled asked once every
// kPollParts parts counted; once it said yes, always yes.
class StopCheck {
 public:
  explicit StopCheck(const std::function<bool()>& cancelled) : cancelled_(cancelled) {}
  bool operator()(size_t parts = 1) {
    if (stopped_) return true;
    counted_ += parts;
    if (counted_ < kPollParts || !cancelled_) return false;
    counted_ = 0;
    stopped_ = cancelled_();
    return stopped_;
  }
  bool Stopped() const { return stopped_; }

 private:
  const std::function<bool()>& cancelled_;
  size_t counted_ = 0;
  bool stopped_ = false;
};

QRectF DeviceRect(const QPainter& painter) {
  if (painter.hasClipping()) return painter.clipBoundingRect();
  const QPaintDevice* device = painter.device();
  return device ? QRectF(0, 0, device->width(), device->height()) : QRectF();
}

bool Finite(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

// True when the box (which may have no width or height: a straight line)
// and the visible rectangle share a place.
bool Overlaps(const QRectF& box, const QRectF& view) {
  return box.right() >= view.left() && box.left() <= view.right() && box.bottom() >= view.top() &&
         box.top() <= view.bottom();
}

class StrokePens {
 public:
  StrokePens(const Drawing& drawing, double scale, const PaintOptions& options)
      : drawing_(drawing), scale_(scale), options_(options) {}

  QPen Pen(const Stroke& stroke) const {
    // Widths follow the paper but stay between one pixel and a few, as on a
    // CAD screen: a small part zoomed up keeps thin lines.
    double width = stroke.widthMm * scale_;
    if (options_.widthsOnPaper)  // on paper as the pen says, at least a hairline
      width = std::max(static_cast<double>(stroke.widthMm), options_.thinnestLineMm) * scale_;
    else
      width = width > 1.0 ? std::min(width, kWidestLinePixels) : 1.0;  // not a number: 1
    if (!std::isfinite(width)) width = 1.0;
    QPen pen(InkColor(stroke.color, options_), width <= 1.0 && !options_.widthsOnPaper ? 0.0 : width);
    pen.setCapStyle(Qt::FlatCap);
    const LinePattern& pattern = drawing_.lineTypes[stroke.lineType];
    if (!pattern.dashes.empty()) {
      const double unit = pattern.unit == LinePattern::Unit::Millimetres ? scale_ : options_.pixelsPerPatternBit;
      const double penWidth = std::max(1.0, width);
      QList<qreal> dashes;
      for (float d : pattern.dashes) {
        const double length = d * unit / penWidth;
        dashes.push_back(std::isfinite(length) ? std::max(0.5, length) : 0.5);
      }
      if (dashes.size() % 2 == 1) dashes.append(dashes);
      pen.setDashPattern(dashes);
    }
    return pen;
  }

 private:
  const Drawing& drawing_;
  double scale_;
  const PaintOptions& options_;
};

void PaintSolids(QPainter& p, const Drawing& d, const QTransform& t, const QRectF& view, const PaintOptions& o,
                 StopCheck& stop) {
  p.setPen(Qt::NoPen);
  QPolygonF corners(4);
  for (const DrawnSolid& solid : d.solids) {
    if (stop()) break;
    for (int i = 0; i < 4; ++i) corners[i] = t.map(QPointF(solid.corners[i].x, solid.corners[i].y));
    if (!std::all_of(corners.begin(), corners.end(), Finite)) continue;
    const QRectF box = corners.boundingRect();
    if (!box.intersects(view) && !box.isEmpty()) continue;
    p.setBrush(InkColor(solid.color, o));
    if (box.width() < 1 && box.height() < 1)
      p.drawRect(QRectF(box.topLeft(), QSizeF(1, 1)));
    else
      p.drawPolygon(corners);
  }
  p.setBrush(Qt::NoBrush);
}

// Segments are gathered by their stroke and each stroke's segments drawn in
// few calls: a pen change costs more than many lines. Lines of one stroke
// keep their order; lines of different strokes may cross in another order
// than the file's, which a picture of thin lines does not show.
//
// Consecutive segments of one stroke that meet end to start are one path:
// a contour stored as thousands of segments, each far under a pixel, stays
// a continuous line at every size (its corners closer than half a pixel
// are merged), and a dashed one keeps its pattern across the joins. Only a
// path that stays within half a pixel, joined to nothing, is left out.
void PaintSegments(QPainter& p, const Drawing& d, const QTransform& t, const QRectF& view, const StrokePens& pens,
                   StopCheck& stop) {
  struct Bucket {
    const Stroke* stroke;
    QVector<QLineF> lines;         // paths of one piece
    std::vector<QPolygonF> paths;  // paths of more
  };
  std::vector<Bucket> buckets;
  std::unordered_map<uint64_t, size_t> bucketOf;
  const auto keyOf = [](const Stroke& stroke) {
    uint32_t widthBits = 0;
    static_assert(sizeof(widthBits) == sizeof(stroke.widthMm));
    std::memcpy(&widthBits, &stroke.widthMm, sizeof widthBits);
    return (uint64_t{stroke.color} << 40) ^ (uint64_t{widthBits} << 8) ^ stroke.lineType;
  };

  // The path being gathered: its corners on the picture, the last end taken
  // (closer than half a pixel to the last corner, so not yet a corner), and
  // where it ends on paper.
  QPolygonF path;
  QPointF pendingEnd;
  bool pending = false;
  const Stroke* pathStroke = nullptr;
  uint64_t pathKey = 0;
  PaperPoint pathEnd;
  const auto apart = [](QPointF a, QPointF b) {
    return std::abs(a.x() - b.x()) >= 0.5 || std::abs(a.y() - b.y()) >= 0.5;
  };
  const auto finish = [&] {
    if (pending && path.size() > 1) path.append(pendingEnd);
    pending = false;
    // Within half a pixel from end to end: nothing a screen can show.
    if (path.size() > 1 && Overlaps(path.boundingRect(), view)) {
      auto [it, added] = bucketOf.try_emplace(pathKey, buckets.size());
      if (added) buckets.push_back({pathStroke, {}, {}});
      Bucket& bucket = buckets[it->second];
      if (path.size() == 2)
        bucket.lines.push_back(QLineF(path[0], path[1]));
      else
        bucket.paths.push_back(path);
    }
    path.clear();
  };
  for (const DrawnSegment& s : d.segments) {
    if (stop()) return;
    const QPointF a = t.map(QPointF(s.from.x, s.from.y));
    const QPointF b = t.map(QPointF(s.to.x, s.to.y));
    const uint64_t key = keyOf(s.stroke);
    const bool joins = !path.isEmpty() && key == pathKey && s.from == pathEnd;
    if (!Finite(a) || !Finite(b)) {  // at no place on the picture: ends a path
      finish();
      continue;
    }
    if (!joins) {
      finish();
      path.append(a);
      pathKey = key;
      pathStroke = &s.stroke;
    }
    pathEnd = s.to;
    if (apart(b, path.back())) {
      path.append(b);
      pending = false;
    } else {
      pendingEnd = b;
      pending = true;
    }
  }
  finish();
  for (const Bucket& bucket : buckets) {
    p.setPen(pens.Pen(*bucket.stroke));
    for (qsizetype from = 0; from < bucket.lines.size(); from += kLinesPerCall) {
      const qsizetype n = std::min(kLinesPerCall, bucket.lines.size() - from);
      if (stop(static_cast<size_t>(n))) return;
      p.drawLines(bucket.lines.constData() + from, static_cast<int>(n));
    }
    for (const QPolygonF& path : bucket.paths) {
      if (stop(static_cast<size_t>(path.size()))) return;
      p.drawPolyline(path);
    }
  }
}

// An arc as the painter sees it: the corners it would be drawn with, about
// one every 3 pixels of the way round; none when it is out of view or
// smaller than a pixel.
struct ArcInView {
  double sweep = 0, start = 0;
  int corners = 0;
};

ArcInView Look(const DrawnArc& arc, const QTransform& t, const QRectF& view, double scale) {
  const double radiusPx = arc.radius * scale;
  // Smaller than a pixel, or not a finite number of pixels.
  if (!(radiusPx >= 0.25) || !std::isfinite(radiusPx)) return {};
  const QPointF c = t.map(QPointF(arc.center.x, arc.center.y));
  if (!Finite(c)) return {};
  const QRectF box(c.x() - radiusPx, c.y() - radiusPx, 2 * radiusPx, 2 * radiusPx);
  if (!box.intersects(view)) return {};
  ArcInView a;
  constexpr double kTurn = 2 * std::numbers::pi;
  // More than a turn draws the whole ellipse once; no number, nothing.
  a.sweep = arc.fullCircle ? kTurn : std::clamp(arc.sweep, -kTurn, kTurn);
  a.start = arc.fullCircle ? 0 : arc.start;
  if (!std::isfinite(a.sweep) || !std::isfinite(a.start) || !std::isfinite(arc.flatness) || !std::isfinite(arc.tilt))
    return {};
  a.corners = ClampedInt(std::abs(a.sweep) * radiusPx / 3, kFewestArcCorners, kMostArcCorners);
  return a;
}

// Each arc as a path of curves: the unit circle's arc scaled to the
// ellipse, turned by its tilt and moved to its centre on paper, then mapped
// to the device (an affine map keeps Bézier curves exact).
void PaintArcCurves(QPainter& p, const Drawing& d, const QTransform& t, const QRectF& view, double scale,
                    const StrokePens& pens, StopCheck& stop) {
  constexpr double kDegrees = 180 / std::numbers::pi;
  const QRectF unitCircle(-1, -1, 2, 2);
  for (const DrawnArc& arc : d.arcs) {
    if (stop()) return;
    const ArcInView a = Look(arc, t, view, scale);
    if (a.corners == 0) continue;
    // Qt's angles run counter-clockwise on a y-down device; on paper, y
    // upwards, they are negated.
    QPainterPath path;
    path.arcMoveTo(unitCircle, -a.start * kDegrees);
    path.arcTo(unitCircle, -a.start * kDegrees, -a.sweep * kDegrees);
    QTransform turn;
    turn.rotateRadians(arc.tilt);
    const QTransform place = QTransform::fromScale(arc.radius, arc.radius * arc.flatness) * turn *
                             QTransform::fromTranslate(arc.center.x, arc.center.y) * t;
    p.setPen(pens.Pen(arc.stroke));
    p.drawPath(place.map(path));
  }
}

void PaintArcs(QPainter& p, const Drawing& d, const QTransform& t, const QRectF& view, double scale,
               const StrokePens& pens, const PaintOptions& o, StopCheck& stop) {
  if (o.arcsAsCurves) {
    PaintArcCurves(p, d, t, view, scale, pens, stop);
    return;
  }
  // The arcs in view share options.arcCorners: when they would take more,
  // each takes its share (never fewer than kFewestArcCorners).
  double wanted = 0;
  for (const DrawnArc& arc : d.arcs) {
    if (stop()) return;
    wanted += Look(arc, t, view, scale).corners;
  }
  const double share = wanted > static_cast<double>(o.arcCorners) ? static_cast<double>(o.arcCorners) / wanted : 1.0;
  QPolygonF line;
  for (const DrawnArc& arc : d.arcs) {
    const ArcInView a = Look(arc, t, view, scale);
    if (a.corners == 0) continue;
    const int steps = ClampedInt(a.corners * share, kFewestArcCorners, kMostArcCorners);
    if (stop(static_cast<size_t>(steps))) return;
    line.resize(steps + 1);
    for (int i = 0; i <= steps; ++i) {
      const PaperPoint at = PointOnArc(arc, a.start + a.sweep * i / steps);
      line[i] = t.map(QPointF(at.x, at.y));
    }
    p.setPen(pens.Pen(arc.stroke));
    p.drawPolyline(line);
  }
}

// The width of a hairline: one device pixel (a cosmetic pen), or on paper
// the thinnest line.
double Hairline(double scale, const PaintOptions& o) { return o.widthsOnPaper ? o.thinnestLineMm * scale : 0.0; }

void PaintPoints(QPainter& p, const Drawing& d, const QTransform& t, const QRectF& view, double scale,
                 const PaintOptions& o, StopCheck& stop) {
  const double px = o.screenPixel > 0 && std::isfinite(o.screenPixel) ? o.screenPixel : 1.0;
  for (const DrawnPoint& point : d.points) {
    if (stop()) return;
    const QPointF at = t.map(QPointF(point.at.x, point.at.y));
    if (!Finite(at) || !view.adjusted(-4 * px, -4 * px, 4 * px, 4 * px).contains(at)) continue;
    const QColor color = InkColor(point.stroke.color, o);
    if (point.marked) {
      p.setPen(QPen(color, Hairline(scale, o)));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(at, 3 * px, 3 * px);
      p.drawLine(at - QPointF(3 * px, 0), at + QPointF(3 * px, 0));
      p.drawLine(at - QPointF(0, 3 * px), at + QPointF(0, 3 * px));
    } else {
      p.fillRect(QRectF(at.x() - px, at.y() - px, 2 * px, 2 * px), color);
    }
  }
}

// The glyphs of one font at one size and what laying them out needs.
struct TextFace {
  QFont font;
  QFontMetricsF metrics{QFont()};
  double fullAdvance = 0;  // the advance of a full-width character
  double descent = 0, height = 0;
};

// Each character is drawn in its own cell (LayOutText): the glyph scaled so
// that a full-width character spans a full cell and a half-width one half
// of it (a narrower glyph of a proportional font centred in its cell, a
// wider one shrunk into it), and so that the font's ascent and descent
// together span the text's height above its baseline. Texts thus fill the
// frames their files give them whatever font stands in for the one named.
void PaintTexts(QPainter& p, const Drawing& d, const QTransform& t, const QRectF& view, double scale,
                const PaintOptions& o, StopCheck& stop) {
  QHash<QString, QHash<int, TextFace>> faces;
  for (const DrawnText& text : d.texts) {
    if (stop()) return;
    const QPointF origin = t.map(QPointF(text.origin.x, text.origin.y));
    const QPointF end = t.map(QPointF(text.end.x, text.end.y));
    const double heightPx = text.height * scale;
    if (!Finite(origin) || !Finite(end) || !std::isfinite(heightPx)) continue;
    const QRectF reach = QRectF(origin, end).normalized().adjusted(-heightPx, -heightPx, heightPx, heightPx);
    if (!reach.intersects(view) || text.content >= d.textContents.size() || !std::isfinite(text.angle)) continue;
    const TextContent& content = d.textContents[text.content];
    if (DrawsNothing(text, content)) continue;
    const QColor color = InkColor(text.stroke.color, o);
    if (!o.texts || heightPx < kSmallestTextPixels) {
      if (QLineF(origin, end).length() >= 1) {
        p.setPen(QPen(color, Hairline(scale, o)));
        p.drawLine(origin, end);
      }
      continue;
    }
    if (stop(content.textUtf8.size())) return;  // each character a glyph to lay out
    // The text's own axes on the device, a pixel long: along its baseline,
    // and down from its top towards the baseline (glyphs are drawn y down).
    const QPointF zero = t.map(QPointF(0, 0));
    const QPointF along = (t.map(QPointF(std::cos(text.angle), std::sin(text.angle))) - zero) / scale;
    const QPointF down = (zero - t.map(QPointF(-std::sin(text.angle), std::cos(text.angle)))) / scale;
    if (!Finite(along) || !Finite(down)) continue;
    const QTransform axes(along.x(), along.y(), down.x(), down.y(), origin.x(), origin.y());
    const QString fontName = QString::fromStdString(content.fontNameUtf8);
    const int pixels = ClampedInt(heightPx + 0.5, 1, kLargestTextPixels);
    TextFace& face = faces[fontName][pixels];
    if (face.height <= 0) {
      face.font = TextFont(fontName, pixels);
      face.metrics = QFontMetricsF(face.font);
      face.fullAdvance = face.metrics.horizontalAdvance(QChar(0x3042));
      if (!(face.fullAdvance > 0)) face.fullAdvance = pixels;
      face.descent = face.metrics.descent();
      face.height = face.metrics.ascent() + face.descent;
      if (!(face.height > 0)) face.height = pixels;
    }
    const double yScale = heightPx / face.height;
    p.setPen(color);
    p.setFont(face.font);
    for (const TextCell& cell : LayOutText(text, content)) {
      if (cell.codePoint == U' ' || cell.codePoint == U'\u3000') continue;
      const double cellPx = cell.width * scale;
      if (!(cellPx > 0) || !std::isfinite(cellPx)) continue;
      const QString glyph = QString::fromUcs4(&cell.codePoint, 1);
      const double advance = face.metrics.horizontalAdvance(glyph);
      double xScale = cellPx / (cell.fullWidth ? face.fullAdvance : face.fullAdvance / 2);
      if (advance > 0 && advance * xScale > cellPx) xScale = cellPx / advance;
      const double left = cell.offset * scale + (cellPx - std::max(0.0, advance) * xScale) / 2;
      p.setWorldTransform(QTransform(xScale, 0, 0, yScale, left, -face.descent * yScale) * axes);
      if (o.textOutlines) {
        QPainterPath outline;
        outline.addText(QPointF(0, 0), face.font, glyph);
        p.fillPath(outline, color);
      } else {
        p.drawText(QPointF(0, 0), glyph);
      }
    }
    p.resetTransform();
  }
}

}  // namespace

QColor ScreenColor(uint32_t bgr, const QColor& paper) {
  const QColor color(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                     static_cast<int>((bgr >> 16) & 0xFF));
  return color.rgb() == paper.rgb() ? QColor(Qt::black) : color;
}

QColor InkColor(uint32_t bgr, const PaintOptions& options) {
  return options.monochrome ? QColor(Qt::black) : ScreenColor(bgr, options.paper);
}

QTransform FitPaper(const PaperBox& box, const QRectF& target, double margin) {
  const QRectF inner = target.adjusted(margin, margin, -margin, -margin);
  double width = box.empty ? 0 : box.maxX - box.minX;
  double height = box.empty ? 0 : box.maxY - box.minY;
  const double cx = box.empty ? 0 : (box.minX + box.maxX) / 2;
  const double cy = box.empty ? 0 : (box.minY + box.maxY) / 2;
  if (!(width > 0)) width = 1;
  if (!(height > 0)) height = 1;
  double scale = std::min(std::max(1.0, inner.width()) / width, std::max(1.0, inner.height()) / height);
  if (!std::isfinite(scale) || scale <= 0) scale = 1;
  QTransform t;
  t.translate(target.center().x(), target.center().y());
  t.scale(scale, -scale);
  t.translate(-cx, -cy);
  return t;
}

bool PaintDrawing(QPainter& painter, const Drawing& drawing, const QTransform& paperToDevice,
                  const PaintOptions& options) {
  painter.save();
  const QTransform device = painter.worldTransform();
  const QTransform t = paperToDevice * device;
  painter.resetTransform();
  const QRectF view = DeviceRect(painter).adjusted(-2, -2, 2, 2);
  const double scale = Scale(t);
  const size_t count = drawing.segments.size() + drawing.arcs.size() + drawing.solids.size() + drawing.texts.size();
  painter.setRenderHint(QPainter::Antialiasing, count <= kSmoothLimit);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  const StrokePens pens(drawing, scale, options);
  StopCheck stop(options.cancelled);
  PaintSolids(painter, drawing, t, view, options, stop);
  if (!stop.Stopped()) PaintSegments(painter, drawing, t, view, pens, stop);
  if (!stop.Stopped()) PaintArcs(painter, drawing, t, view, scale, pens, options, stop);
  if (!stop.Stopped()) PaintPoints(painter, drawing, t, view, scale, options, stop);
  if (!stop.Stopped()) PaintTexts(painter, drawing, t, view, scale, options, stop);
  painter.restore();
  return !stop.Stopped();
}

QImage RenderDrawing(const Drawing& drawing, QSize size, const PaintOptions& options, double margin) {
  QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
  image.fill(options.paper);
  QPainter painter(&image);
  const bool whole = PaintDrawing(
      painter, drawing, FitPaper(drawing.bounds, QRectF(QPointF(0, 0), QSizeF(image.size())), margin), options);
  painter.end();
  return whole ? image : QImage();
}

}  // namespace tenzu
