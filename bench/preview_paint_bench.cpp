// What the preview pane does when the list's current file changes, beside
// reading the file's bytes alone: the drawing read and built
// (ReadDrawingFile), then its picture painted at the pane's size
// (PaintDrawing through RenderDrawing), for a drawing of 50,000 entities and
// one of 2,000,000 (see jww_drawing_input.h).
//
//   ReadBytes     the file's bytes into memory, nothing else (the baseline)
//   ReadAndPaint  the drawing read, built and painted at 800 x 600 pixels
//   PaintOnly     the picture of a drawing already built
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include "convert/drawing_file.h"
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

BENCHMARK(BM_ReadBytes)->Arg(50'000)->Arg(2'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadAndPaint)->Arg(50'000)->Arg(2'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PaintOnly)->Arg(50'000)->Arg(2'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Texts need the fonts of a GUI application; no display is needed.
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
