// What the preview pane does when the list's current file changes, beside
// reading the file's bytes alone: the drawing read and built
// (ReadDrawingFile), then its picture painted at the pane's size
// (PaintDrawing through RenderDrawing), for a drawing of 50,000 entities and
// one of 2,000,000 (see jww_drawing_input.h).
//
//   ReadBytes     the file's bytes into memory, nothing else (the baseline)
//   ReadAndPaint  the drawing read, built and painted at 800 x 600 pixels
//   PaintOnly     the picture of a drawing already built
//   PaintTexts    the picture of 2,000 texts of eleven characters each, all
//                 large enough to be drawn character by character
#include <benchmark/benchmark.h>

#include "qt_benchmark_main.h"

#include <QGuiApplication>
#include <QImage>

#include "drawing/drawing_file.h"
#include "io/file_read.h"
#include "jww_drawing_input.h"
#include "render/drawing_painter.h"

namespace {

using namespace tenzu;
const QSize kPane(800, 600);

void BM_ReadBytes(benchmark::State& state) {
  const bench::Input& in = bench::InputOf(state.range(0));
  for (auto _ : state) {
    FileBytes data;
    if (!ReadFileBytes(in.Path(), data)) {
      state.SkipWithError("read failed");
      break;
    }
    benchmark::DoNotOptimize(data.Span().data());
  }
}

void BM_ReadAndPaint(benchmark::State& state) {
  const bench::Input& in = bench::InputOf(state.range(0));
  for (auto _ : state) {
    Drawing d;
    std::string reason;
    if (!ReadDrawingFile(in.Path(), d, reason)) {
      state.SkipWithError(("read failed: " + reason).c_str());
      break;
    }
    QImage picture = RenderDrawing(d, kPane);
    benchmark::DoNotOptimize(picture.constBits());
  }
}

void BM_PaintOnly(benchmark::State& state) {
  const bench::Input& in = bench::InputOf(state.range(0));
  Drawing d;
  std::string reason;
  if (!ReadDrawingFile(in.Path(), d, reason)) {
    state.SkipWithError("read failed");
    return;
  }
  for (auto _ : state) {
    QImage picture = RenderDrawing(d, kPane);
    benchmark::DoNotOptimize(picture.constBits());
  }
}

// Twenty columns of a hundred texts, each 40 x 4 mm in a cell of 45 x 6 mm:
// at 800 x 600 pixels every text is about 3.6 pixels high.
void BM_PaintTexts(benchmark::State& state) {
  Drawing d;
  const std::string text = "１階平面図 S=1:50", font = "ＭＳ ゴシック";
  d.textContents.push_back(TextContent{text, text, font, font});
  for (int column = 0; column < 20; ++column)
    for (int row = 0; row < 100; ++row) {
      DrawnText t;
      t.origin = {column * 45.0, row * 6.0};
      t.end = {t.origin.x + 40, t.origin.y};
      t.width = t.height = 4;
      t.spacing = 0.25;
      d.texts.push_back(t);
      d.bounds.Add(t.origin);
      d.bounds.Add({t.end.x, t.end.y + 4});
    }
  for (auto _ : state) {
    QImage picture = RenderDrawing(d, kPane);
    benchmark::DoNotOptimize(picture.constBits());
  }
}

BENCHMARK(BM_ReadBytes)->Arg(50'000)->Arg(2'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadAndPaint)->Arg(50'000)->Arg(2'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PaintOnly)->Arg(50'000)->Arg(2'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PaintTexts)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksInQtApplication(argc, argv); }
