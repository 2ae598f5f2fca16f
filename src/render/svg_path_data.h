// The path data of SVG documents: numbers written short, to a thousandth of
// a picture pixel, and outlines kept within a box around the picture (the
// guard). A line of a drawing may reach far beyond the picture (a number no
// file should hold, or a construction line kilometres long); written as it
// is, a viewer computing in floats or in fixed point would draw it somewhere
// else or not at all. Cut at a guard wider than the picture by more than
// any stroke reaches, it shows in the picture just as the whole line would.
#pragma once

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <span>

namespace tenzu {

// `v` (a finite number) to a thousandth, without trailing zeros ("12.5",
// "-3", "0"); beyond a trillion in the shortest form that reads back as `v`.
void AppendSvgNumber(QByteArray& out, double v);
// `v` (a finite number) in the shortest form that reads back as `v`: for
// values that scale others (a transform), where a thousandth is too coarse.
void AppendExactSvgNumber(QByteArray& out, double v);

// The text of a path's `d` attribute, written command by command; a command
// repeated is written once ("M1 2 3 4" for a move and a line).
class SvgPathData {
 public:
  bool Empty() const { return text_.isEmpty(); }
  const QByteArray& Text() const { return text_; }

  void MoveTo(QPointF p);
  void LineTo(QPointF p);
  void CubicTo(QPointF c1, QPointF c2, QPointF p);
  // An elliptical arc of radii (rx, ry) along the axes to `p`.
  void ArcTo(double rx, double ry, bool large, bool sweep, QPointF p);
  void Close();

 private:
  void Command(char c);
  void Number(double v);

  QByteArray text_;
  char last_ = 0;  // the command a further pair of numbers continues
  bool separate_ = false;
};

// The straight outline through `points` (back to the first when `closed`)
// as it is: for outlines within the guard.
void AddLines(SvgPathData& d, std::span<const QPointF> points, bool closed);
// An outline reaching beyond `guard`, cut to it: as much of it as a stroke
// shows within the guard (the open pieces inside it), and what a fill fills
// within the guard (the ring cut to the guard, each place inside keeping its
// winding number, so either fill rule fills as the whole ring does).
void AddStrokeCutToGuard(SvgPathData& d, std::span<const QPointF> points, bool closed, const QRectF& guard);
void AddFillCutToGuard(SvgPathData& d, std::span<const QPointF> points, const QRectF& guard);

// Whether every point lies within `guard` (no point that is not a number).
bool WithinGuard(std::span<const QPointF> points, const QRectF& guard);

}  // namespace tenzu
