// Thumbnails of a folder of 500 parts (parts_folder.h), beside reading the
// same files' bytes.
//
//   ReadBytes/500        every file's bytes read into memory (the baseline)
//   ColdThumbnails/W     every picture read, drawn and kept in an empty cache
//                        by W worker threads, as a folder is first opened
//   WarmThumbnails/W     every picture read back from the cache by W worker
//                        threads, as the folder is opened again
// Each generator run waits on the event loop for the last picture, as the
// window does; times are wall-clock times of the whole folder.
#include <benchmark/benchmark.h>

#include "qt_benchmark_main.h"

#include "parts_folder.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "formats/jww.h"
#include "io/file_read.h"
#include "support/jws_writer.h"
#include "support/jww_fixtures.h"
#include "ui/thumbnail_cache.h"
#include "ui/thumbnail_generator.h"

namespace {

using namespace tenzu;

using tenzu::bench::kParts;

using tenzu::bench::Parts;
using tenzu::bench::PartsFolder;

// Makes the pictures of every part with `workers` threads and waits for the
// last one; counts where they came from.
std::map<ThumbnailOrigin, int> MakeAll(const ThumbnailCache& cache, int workers) {
  std::map<ThumbnailOrigin, int> origins;
  ThumbnailGenerator generator(cache, ThumbnailSize::Normal, workers);
  QObject::connect(&generator, &ThumbnailGenerator::thumbnailReady,
                   [&](const std::string&, const QImage&, ThumbnailOrigin origin) { ++origins[origin]; });
  QEventLoop loop;
  QObject::connect(&generator, &ThumbnailGenerator::finished, &loop, &QEventLoop::quit);
  generator.Start(Parts().Paths(), 0, 30);
  loop.exec();
  return origins;
}

void Report(benchmark::State& state, const std::map<ThumbnailOrigin, int>& origins) {
  state.SetItemsProcessed(state.iterations() * kParts);
  state.SetBytesProcessed(state.iterations() * Parts().Bytes());
  state.counters["drawn"] = origins.count(ThumbnailOrigin::Drawn) ? origins.at(ThumbnailOrigin::Drawn) : 0;
  state.counters["from_cache"] = origins.count(ThumbnailOrigin::Cache) ? origins.at(ThumbnailOrigin::Cache) : 0;
}

void BM_ReadBytes(benchmark::State& state) {
  const PartsFolder& parts = Parts();
  for (auto _ : state) {
    for (const std::string& path : parts.Paths()) {
      FileBytes data;
      if (!ReadFileBytes(path, data)) {
        state.SkipWithError("read failed");
        return;
      }
      benchmark::DoNotOptimize(data.Span().data());
    }
  }
  state.SetItemsProcessed(state.iterations() * kParts);
  state.SetBytesProcessed(state.iterations() * parts.Bytes());
}

void BM_ColdThumbnails(benchmark::State& state) {
  Parts();
  std::map<ThumbnailOrigin, int> origins;
  for (auto _ : state) {
    state.PauseTiming();
    auto cache = std::make_unique<QTemporaryDir>();  // empty for every run
    state.ResumeTiming();
    origins = MakeAll(ThumbnailCache(cache->path() + "/thumbnails"), static_cast<int>(state.range(0)));
    state.PauseTiming();
    cache.reset();
    state.ResumeTiming();
    if (origins[ThumbnailOrigin::Drawn] != kParts) {
      state.SkipWithError("not every part was drawn");
      return;
    }
  }
  Report(state, origins);
}

void BM_WarmThumbnails(benchmark::State& state) {
  Parts();
  QTemporaryDir cache;
  const ThumbnailCache kept(cache.path() + "/thumbnails");
  if (MakeAll(kept, 2)[ThumbnailOrigin::Drawn] != kParts) {
    state.SkipWithError("the cache could not be filled");
    return;
  }
  std::map<ThumbnailOrigin, int> origins;
  for (auto _ : state) {
    origins = MakeAll(kept, static_cast<int>(state.range(0)));
    if (origins[ThumbnailOrigin::Cache] != kParts) {
      state.SkipWithError("not every picture came from the cache");
      return;
    }
  }
  Report(state, origins);
}

BENCHMARK(BM_ReadBytes)->Arg(kParts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdThumbnails)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WarmThumbnails)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksInQtApplication(argc, argv); }
