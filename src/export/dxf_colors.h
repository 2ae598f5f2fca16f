// Colours and line widths as DXF keeps them: the AutoCAD Color Index (ACI,
// 1 to 255), true colours (group 420) and the standard lineweights.
#pragma once

#include <cstdint>

namespace tenzu {

// The ACI colour nearest to a screen colour 0x00BBGGRR. Black and white,
// which the index has only as its colour 7 (drawn in the contrast of the
// background), give 7.
int NearestAci(uint32_t bgr);

// A screen colour 0x00BBGGRR as DXF's true colour 0x00RRGGBB.
int32_t DxfTrueColor(uint32_t bgr);

// The standard lineweight (hundredths of a millimetre) nearest to a line
// width in millimetres; -3 (the default) for no width.
int NearestLineweight(double millimetres);

}  // namespace tenzu
