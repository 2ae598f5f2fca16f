// Pictures of whole drawings as files hold them: PNG images and SVG
// documents, both painted by PaintDrawing through FitPaper. A picture's size
// is given by its longer side; the other side follows the drawing's
// proportions, so the drawing fills the picture up to the margin.
#pragma once

#include <QByteArray>
#include <QSize>
#include <string>

#include "render/drawing_painter.h"

namespace tenzu {

// The pixels left free around the drawing in a picture whose longer side is
// `longerSide` pixels: 8, or a thirty-second of the side in pictures smaller
// than 256 pixels (small thumbnails keep their room for the drawing).
double PictureMargin(int longerSide);

// The size of a picture of `box` with the longer side `longerSide` pixels
// and the other side as long as the box needs at the scale the longer side
// sets (FitPaper then fills the picture along its longer side). An empty box
// or a single place gives a square; a side the box has no extent along is
// taken as one millimetre, as FitPaper takes it. Each side at least 1 pixel.
QSize PictureSize(const PaperBox& box, int longerSide);

// The drawing as PNG bytes: an opaque picture of PictureSize on the paper
// colour. False with the reason (no memory for the picture, or the encoder's
// failure) in `reason`.
bool DrawingPng(const Drawing& drawing, int longerSide, QByteArray& png, std::string& reason,
                const PaintOptions& options = {});

// The drawing as an SVG document painted as the PNG of the same
// `longerSide`: its view box is the picture's pixels, the paper colour fills
// it, texts are the outlines of their characters (options.textOutlines), and
// its width and height (in millimetres, to a hundredth) are the picture's
// size on paper, so that printed at its own size it shows the drawing at its
// paper size. For a drawing too large or too small for that (a side beyond
// ten kilometres or under a hundredth of a millimetre) the width and height
// are the pixels at 96 per inch instead.
bool DrawingSvg(const Drawing& drawing, int longerSide, QByteArray& svg, std::string& reason,
                const PaintOptions& options = {});

}  // namespace tenzu
