// A paint device that writes what a QPainter paints on it as an SVG 1.1
// document: the pictures' vector form, written by us so that the render
// unit needs no more of Qt than Qt Gui. Its coordinates are the picture's
// pixels, which are the document's view box; what is painted is written as
// paths (lines, polygons, rectangles, ellipses and painter paths, texts as
// the outlines of their glyphs) and images as embedded PNG pictures.
//
// Pens and brushes are written as their colours (#rrggbb, with an opacity
// below full): patterns and gradients take their brush's colour. A cosmetic
// pen (width 0 is one) keeps its width in picture pixels whatever the
// transform; other pens are scaled with the transform (by its mean scale
// where it stretches one way more than another). Dash patterns, caps,
// joins, fill rules and clipping are written as the painter set them; a clip
// holding the whole picture is left out (a clip path is SVG 1.1, which
// SVG Tiny readers such as Qt Svg 6.4 do not apply).
// Consecutive strokes of one opaque pen without a fill share one path
// element (some 64 KiB of path data at most; dashed ones a group of paths).
// What is not a finite number is not written; outlines reaching far beyond
// the picture are cut near it (svg_path_data).
#pragma once

#include <QByteArray>
#include <QPaintDevice>
#include <QSize>
#include <memory>

namespace tenzu {

class SvgPaintEngine;

class SvgWriter : public QPaintDevice {
 public:
  // A document of `pixels` (its view box "0 0 width height"), to be shown
  // `hundredthsOfMm` large (its width and height attributes, in millimetres
  // to a hundredth). Fonts sized in points are laid out at 96 pixels per inch.
  SvgWriter(QSize pixels, QSize hundredthsOfMm);
  ~SvgWriter() override;

  QPaintEngine* paintEngine() const override;

  // The document painted: complete once the painter has ended; a painter
  // begun again starts a new one.
  const QByteArray& Document() const { return document_; }

 protected:
  int metric(PaintDeviceMetric metric) const override;

 private:
  friend class SvgPaintEngine;

  QSize pixels_, hundredths_;
  QByteArray document_;
  std::unique_ptr<SvgPaintEngine> engine_;
};

}  // namespace tenzu
