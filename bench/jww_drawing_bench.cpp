// Reading a JWW drawing whole and building what it shows, beside reading
// its bytes alone: a drawing of 50,000 entities and one of 2,000,000.
//
// The inputs are generated once and written to a temporary file: the header
// of a new drawing (version 420), then a mix of entities (mostly lines, with
// arcs, points, texts, solids, dimensions and one block insertion in a
// thousand) and 20 block definitions of 50 entities each.
//
//   ReadBytes     the file's bytes into memory, nothing else (the baseline)
//   ReadJwwFile   the file read and parsed into a document
//   BuildDrawing  the drawing built from a document already read
//   ReadAndDraw   both, as a viewer opening the file does
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "drawing/drawing.h"
#include "formats/jww.h"
#include "io/file_read.h"
#include "jww_drawing_input.h"

namespace {

using namespace tenzu;
using bench::Input;
using bench::InputOf;

void Report(benchmark::State& state, const Input& in) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(in.Bytes()));
  state.counters["file_MB"] = static_cast<double>(in.Bytes()) / 1e6;
}

void CountPrimitives(benchmark::State& state, const Drawing& d) {
  state.counters["primitives"] =
      static_cast<double>(d.segments.size() + d.arcs.size() + d.points.size() + d.texts.size() + d.solids.size());
}

void BM_ReadBytes(benchmark::State& state) {
  const Input& in = InputOf(state.range(0));
  for (auto _ : state) {
    FileBytes data;
    if (!ReadFileBytes(in.Path(), data)) {
      state.SkipWithError("read failed");
      break;
    }
    benchmark::DoNotOptimize(data.Span().data());
  }
  Report(state, in);
}

void BM_ReadJwwFile(benchmark::State& state) {
  const Input& in = InputOf(state.range(0));
  JwwDocument doc;
  for (auto _ : state) {
    std::string error;
    if (!ReadJwwFile(in.Path(), doc, &error)) {
      state.SkipWithError(("read failed: " + error).c_str());
      break;
    }
    benchmark::DoNotOptimize(doc.Lines.data());
  }
  Report(state, in);
  state.counters["entities"] = static_cast<double>(doc.EntityCount);
}

void BM_BuildDrawing(benchmark::State& state) {
  const Input& in = InputOf(state.range(0));
  JwwDocument doc;
  if (!ReadJwwFile(in.Path(), doc)) {
    state.SkipWithError("read failed");
    return;
  }
  Drawing d;
  for (auto _ : state) {
    d = BuildDrawing(doc);
    benchmark::DoNotOptimize(d.segments.data());
  }
  Report(state, in);
  CountPrimitives(state, d);
}

void BM_ReadAndDraw(benchmark::State& state) {
  const Input& in = InputOf(state.range(0));
  Drawing d;
  for (auto _ : state) {
    JwwDocument doc;
    if (!ReadJwwFile(in.Path(), doc)) {
      state.SkipWithError("read failed");
      break;
    }
    d = BuildDrawing(doc);
    benchmark::DoNotOptimize(d.segments.data());
  }
  Report(state, in);
  CountPrimitives(state, d);
}

#define DRAWING_BENCH(fn) \
  BENCHMARK(fn)->Arg(50'000)->Arg(2'000'000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0)

DRAWING_BENCH(BM_ReadBytes);
DRAWING_BENCH(BM_ReadJwwFile);
DRAWING_BENCH(BM_BuildDrawing);
DRAWING_BENCH(BM_ReadAndDraw);

}  // namespace

BENCHMARK_MAIN();
