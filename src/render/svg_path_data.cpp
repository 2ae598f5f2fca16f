#include "render/svg_path_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace tenzu {

namespace {

// Numbers up to this size are written to a thousandth through an integer.
constexpr double kLargestFixed = 1e12;

enum class Side { Left, Right, Top, Bottom };
constexpr Side kSides[] = {Side::Left, Side::Right, Side::Top, Side::Bottom};

bool Inside(QPointF p, Side side, const QRectF& r) {
  switch (side) {
    case Side::Left: return p.x() >= r.left();
    case Side::Right: return p.x() <= r.right();
    case Side::Top: return p.y() >= r.top();
    case Side::Bottom: return p.y() <= r.bottom();
  }
  return false;
}

// The point where a-b (a and b on either side) crosses `side`: on it
// exactly, the other coordinate between the ends'. The differences are
// taken of halves so that ends near the largest doubles cannot overflow.
QPointF Crossing(QPointF a, QPointF b, Side side, const QRectF& r) {
  const auto between = [](double from, double to, double t) { return from * (1 - t) + to * t; };
  if (side == Side::Left || side == Side::Right) {
    const double x = side == Side::Left ? r.left() : r.right();
    const double t = (x * 0.5 - a.x() * 0.5) / (b.x() * 0.5 - a.x() * 0.5);
    return QPointF(x, between(a.y(), b.y(), t));
  }
  const double y = side == Side::Top ? r.top() : r.bottom();
  const double t = (y * 0.5 - a.y() * 0.5) / (b.y() * 0.5 - a.y() * 0.5);
  return QPointF(between(a.x(), b.x(), t), y);
}

// What rounding may have left a hair outside the guard, put on its edge.
QPointF Clamped(QPointF p, const QRectF& r) {
  return QPointF(std::clamp(p.x(), r.left(), r.right()), std::clamp(p.y(), r.top(), r.bottom()));
}

// The part of segment a-b within `r`; false when none. `aMoved`/`bMoved`
// tell which end was cut.
bool CutSegment(QPointF& a, QPointF& b, const QRectF& r, bool& aMoved, bool& bMoved) {
  aMoved = bMoved = false;
  for (const Side side : kSides) {
    const bool aIn = Inside(a, side, r), bIn = Inside(b, side, r);
    if (!aIn && !bIn) return false;
    if (!aIn) {
      a = Crossing(a, b, side, r);
      aMoved = true;
    } else if (!bIn) {
      b = Crossing(a, b, side, r);
      bMoved = true;
    }
  }
  a = Clamped(a, r);
  b = Clamped(b, r);
  return true;
}

void AppendDigits(QByteArray& out, double v) {
  char digits[32];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, v);
  out.append(digits, end.ptr - digits);
}

}  // namespace

void AppendSvgNumber(QByteArray& out, double v) {
  if (!(std::abs(v) < kLargestFixed)) {
    AppendDigits(out, v);
    return;
  }
  long long thousandths = std::llround(v * 1000);
  if (thousandths < 0) {
    out += '-';
    thousandths = -thousandths;
  }
  out += QByteArray::number(thousandths / 1000);
  int fraction = static_cast<int>(thousandths % 1000);
  if (fraction == 0) return;
  char digits[] = {'.', char('0' + fraction / 100), char('0' + fraction / 10 % 10), char('0' + fraction % 10)};
  qsizetype length = 4;
  while (digits[length - 1] == '0') --length;
  out.append(digits, length);
}

void AppendExactSvgNumber(QByteArray& out, double v) { AppendDigits(out, v); }

void SvgPathData::Command(char c) {
  // A move is always written: pairs after it continue as lines.
  if (c == 'M' || c != last_) {
    text_ += c;
    separate_ = false;
  }
  last_ = c == 'M' ? 'L' : c;
}

void SvgPathData::Number(double v) {
  if (separate_) text_ += ' ';
  AppendSvgNumber(text_, v);
  separate_ = true;
}

void SvgPathData::MoveTo(QPointF p) {
  Command('M');
  Number(p.x());
  Number(p.y());
}

void SvgPathData::LineTo(QPointF p) {
  Command('L');
  Number(p.x());
  Number(p.y());
}

void SvgPathData::CubicTo(QPointF c1, QPointF c2, QPointF p) {
  Command('C');
  for (const QPointF q : {c1, c2, p}) {
    Number(q.x());
    Number(q.y());
  }
}

void SvgPathData::ArcTo(double rx, double ry, bool large, bool sweep, QPointF p) {
  Command('A');
  Number(rx);
  Number(ry);
  Number(0);
  Number(large ? 1 : 0);
  Number(sweep ? 1 : 0);
  Number(p.x());
  Number(p.y());
}

void SvgPathData::Close() {
  Command('Z');
  last_ = 0;  // after a close, a pair needs its command again
}

bool WithinGuard(std::span<const QPointF> points, const QRectF& guard) {
  return std::all_of(points.begin(), points.end(), [&guard](QPointF p) {
    return p.x() >= guard.left() && p.x() <= guard.right() && p.y() >= guard.top() && p.y() <= guard.bottom();
  });
}

void AddLines(SvgPathData& d, std::span<const QPointF> points, bool closed) {
  if (points.empty()) return;
  d.MoveTo(points.front());
  for (size_t i = 1; i < points.size(); ++i) d.LineTo(points[i]);
  if (closed) d.Close();
}

void AddStrokeCutToGuard(SvgPathData& d, std::span<const QPointF> points, bool closed, const QRectF& guard) {
  const size_t n = points.size();
  const size_t segments = n < 2 ? 0 : closed ? n : n - 1;
  bool continued = false;  // the last piece ended where this segment starts
  for (size_t i = 0; i < segments; ++i) {
    QPointF a = points[i], b = points[(i + 1) % n];
    bool aMoved = false, bMoved = false;
    if (!CutSegment(a, b, guard, aMoved, bMoved)) {
      continued = false;
      continue;
    }
    if (!continued || aMoved) d.MoveTo(a);
    d.LineTo(b);
    continued = !bMoved;
  }
}

void AddFillCutToGuard(SvgPathData& d, std::span<const QPointF> points, const QRectF& guard) {
  // The ring cut by one side of the guard after another: each cut keeps the
  // ring's crossings of any ray from a place inside that side, so the
  // winding numbers inside stay.
  std::vector<QPointF> ring(points.begin(), points.end()), cut;
  for (const Side side : kSides) {
    cut.clear();
    for (size_t i = 0; i < ring.size(); ++i) {
      const QPointF a = ring[i], b = ring[(i + 1) % ring.size()];
      const bool aIn = Inside(a, side, guard), bIn = Inside(b, side, guard);
      if (aIn) cut.push_back(a);
      if (aIn != bIn) cut.push_back(Crossing(a, b, side, guard));
    }
    ring.swap(cut);
    if (ring.size() < 3) return;  // no area left in the guard
  }
  d.MoveTo(Clamped(ring.front(), guard));
  for (size_t i = 1; i < ring.size(); ++i) d.LineTo(Clamped(ring[i], guard));
  d.Close();
}

}  // namespace tenzu
