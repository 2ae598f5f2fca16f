// The deterministic randomness of the benchmarks' generated inputs: every
// run makes the same files, so runs compare.
#pragma once

#include <cstdint>

#include "model/entities.h"

namespace tenzu::bench {

// xorshift, seeded; Coord() gives coordinates in [-half, half) in steps of 0.01.
struct Rng {
  explicit Rng(double half = 400, uint64_t seed = 0x9E3779B97F4A7C15ull) : s(seed), half(half) {}
  uint64_t Next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
  double Coord() { return static_cast<double>(Next() % static_cast<uint64_t>(half * 200)) / 100.0 - half; }
  double Uniform(double low, double high) { return low + (high - low) * static_cast<double>(Next() % 100000) / 1e5; }
  uint64_t s;
  double half;
};

// A record of kind `Rec` with attributes drawn from `r`: group, pen style,
// colour and width, layer and layer group.
template <class Rec>
Rec Attributed(Rng& r) {
  Rec e;
  e.Group = static_cast<uint32_t>(r.Next() % 8);
  e.PenStyle = static_cast<uint8_t>(1 + r.Next() % 9);
  e.PenColor = static_cast<uint16_t>(1 + r.Next() % 9);
  e.PenWidth = static_cast<uint16_t>(r.Next() % 3);
  e.Layer = static_cast<uint16_t>(r.Next() % 16);
  e.LayerGroup = static_cast<uint16_t>(r.Next() % 16);
  e.Flag = 0;
  return e;
}

}  // namespace tenzu::bench
