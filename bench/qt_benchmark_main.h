// The main function of the benchmarks that paint: texts need the fonts of a
// GUI application, but no display (the off-screen platform unless another
// is asked for).
#pragma once

#include <benchmark/benchmark.h>

#include <QGuiApplication>

inline int RunBenchmarksInQtApplication(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
