// What `tenzu-cli render --size 256` (the thumbnailer) does with the hostile
// nested-block drawings of tests/data/hostile (tests/support/nested_drawings.h:
// 4^15 leaves in 5 KB), side by side with a real drawing: each read, built
// and made a PNG picture of 256 pixels (DrawingPng). The drawing's budget
// (DrawingLimits) keeps each within a fixed amount of work.
//
//   ReadBytes       the real drawing's bytes into memory, nothing else (the baseline)
//   RenderSample    the real drawing (samples/jww/サンプル.jww) read, built and drawn
//   RenderNested/N  the nested drawing of leaf kind N (0 line, 1 arc, 2 dimension, 3 text)
//
// Counters: parts, the drawing's parts (DrawingLimits); inPart, 1 when it was
// shown in part. Peak memory is measured apart, e.g. with
//   /usr/bin/time -v tenzu-cli render -q --size 256 --output-file out.png -- FILE
#include <benchmark/benchmark.h>

#include "qt_benchmark_main.h"

#include <QByteArray>
#include <QGuiApplication>

#include "drawing/drawing_file.h"
#include "io/file_read.h"
#include "render/drawing_picture.h"
#include "support/nested_drawings.h"

namespace {

using namespace tenzu;

const std::string kSample = TENZU_TEST_DATA "/samples/jww/サンプル.jww";

void Render(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    Drawing d;
    std::string reason;
    QByteArray png;
    if (!ReadDrawingFile(path, d, reason) || !DrawingPng(d, 256, png, reason)) {
      state.SkipWithError(reason.c_str());
      break;
    }
    state.counters["parts"] = static_cast<double>(d.parts);
    state.counters["inPart"] = d.shownInPart ? 1 : 0;
    benchmark::DoNotOptimize(png.constData());
  }
}

void BM_ReadBytes(benchmark::State& state) {
  for (auto _ : state) {
    FileBytes data;
    if (!ReadFileBytes(kSample, data)) {
      state.SkipWithError("read failed");
      break;
    }
    benchmark::DoNotOptimize(data.Span().data());
  }
}

void BM_RenderSample(benchmark::State& state) { Render(state, kSample); }

void BM_RenderNested(benchmark::State& state) {
  const auto leaf = testing::kNestedLeaves[static_cast<size_t>(state.range(0))];
  state.SetLabel(testing::NestedFileName(leaf));
  Render(state, TENZU_TEST_DATA "/hostile/" + testing::NestedFileName(leaf));
}

BENCHMARK(BM_ReadBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderSample)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderNested)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksInQtApplication(argc, argv); }
