#include "export/dxf_colors.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace tenzu {
namespace {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// The index colours 1 to 255: the seven named ones, two greys, 24 hues at
// five brightnesses each in a full and a pale form, then six greys.
std::array<Rgb, 256> MakeAciTable() {
  std::array<Rgb, 256> t{};
  t[1] = {255, 0, 0};
  t[2] = {255, 255, 0};
  t[3] = {0, 255, 0};
  t[4] = {0, 255, 255};
  t[5] = {0, 0, 255};
  t[6] = {255, 0, 255};
  t[7] = {255, 255, 255};
  t[8] = {128, 128, 128};
  t[9] = {192, 192, 192};
  constexpr std::array<double, 5> kLevels = {255, 204, 153, 127, 76};
  for (int i = 10; i < 250; ++i) {
    const int hueStep = (i - 10) / 10;  // ten indices (five shades, full and pale) per hue
    const double hue = hueStep * 15.0;
    const int shade = (i % 10) / 2;
    const bool pale = (i % 2) == 1;
    const double value = kLevels[static_cast<size_t>(shade)];
    const double saturation = pale ? 0.5 : 1.0;
    // HSV to RGB.
    const double c = value * saturation;
    const double h = hue / 60.0;
    const double x = c * (1 - std::abs(std::fmod(h, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    if (h < 1)
      r = c, g = x;
    else if (h < 2)
      r = x, g = c;
    else if (h < 3)
      g = c, b = x;
    else if (h < 4)
      g = x, b = c;
    else if (h < 5)
      r = x, b = c;
    else
      r = c, b = x;
    const double m = value - c;
    t[static_cast<size_t>(i)] = {static_cast<int>(std::lround(r + m)), static_cast<int>(std::lround(g + m)),
                                 static_cast<int>(std::lround(b + m))};
  }
  constexpr std::array<int, 6> kGreys = {51, 91, 132, 173, 214, 255};
  for (size_t i = 0; i < kGreys.size(); ++i) t[250 + i] = {kGreys[i], kGreys[i], kGreys[i]};
  return t;
}

constexpr std::array<int, 24> kLineweights = {0,  5,  9,  13, 15, 18,  20,  25,  30,  35,  40,  50,
                                              53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};

}  // namespace

int NearestAci(uint32_t bgr) {
  static const std::array<Rgb, 256> table = MakeAciTable();
  const int r = static_cast<int>(bgr & 0xFF), g = static_cast<int>((bgr >> 8) & 0xFF),
            b = static_cast<int>((bgr >> 16) & 0xFF);
  int best = 7;
  // Squared distances: at most 3 * 255 * 255, well within an int.
  int bestDistance = std::numeric_limits<int>::max();
  for (int i = 1; i < 256; ++i) {
    const Rgb& c = table[static_cast<size_t>(i)];
    const int dr = c.r - r, dg = c.g - g, db = c.b - b;
    const int d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  // Pure black reads nearest to the darkest grey; on paper it is colour 7.
  if (r + g + b < 48) return 7;
  if (best == 255) return 7;
  return best;
}

int32_t DxfTrueColor(uint32_t bgr) {
  const uint32_t r = bgr & 0xFF, g = (bgr >> 8) & 0xFF, b = (bgr >> 16) & 0xFF;
  return static_cast<int32_t>((r << 16) | (g << 8) | b);
}

int NearestLineweight(double millimetres) {
  if (!(millimetres > 0) || !std::isfinite(millimetres)) return -3;
  const double hundredths = millimetres * 100;
  int best = kLineweights.back();
  double bestDistance = std::numeric_limits<double>::max();
  for (const int w : kLineweights) {
    const double d = std::abs(w - hundredths);
    if (d < bestDistance) {
      bestDistance = d;
      best = w;
    }
  }
  return best;
}

}  // namespace tenzu
