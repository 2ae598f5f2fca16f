// Thumbnails of a folder of 500 parts, beside reading the same files' bytes.
//
// The folder is generated once into a temporary folder: 500 drawings of
// parts, half JWS figure files and half JWW drawings (versions 351 to 600),
// each of 200 to 400 entities: an outline, inner edges, holes and arcs, centre
// lines, a few dimensions and texts, at part sizes of 50 mm to 1 m.
//
//   ReadBytes/500        every file's bytes read into memory (the baseline)
//   ColdThumbnails/W     every picture read, drawn and kept in an empty cache
//                        by W worker threads, as a folder is first opened
//   WarmThumbnails/W     every picture read back from the cache by W worker
//                        threads, as the folder is opened again
// Each generator run waits on the event loop for the last picture, as the
// window does; times are wall-clock times of the whole folder.
#include <benchmark/benchmark.h>

#include "bench_random.h"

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

constexpr int kParts = 500;

// The same parts in every run.
using tenzu::bench::Rng;

EntityAttributes Pen(Rng& r, uint8_t style = 1) {
  EntityAttributes a;
  a.PenStyle = style;
  a.PenColor = static_cast<uint16_t>(1 + r.Next() % 8);
  a.Layer = static_cast<uint16_t>(r.Next() % 4);
  return a;
}

void AddLine(EntityList& l, const EntityAttributes& pen, double x1, double y1, double x2, double y2) {
  Line e;
  static_cast<EntityAttributes&>(e) = pen;
  e.StartX = x1, e.StartY = y1, e.EndX = x2, e.EndY = y2;
  testing::Append(l, e);
}

// One part of `entities` entities in a box of `width` by `height` millimetres.
void DrawPart(EntityList& l, Rng& r, size_t entities, double width, double height) {
  const EntityAttributes outline = Pen(r), centre = Pen(r, 4);
  AddLine(l, outline, 0, 0, width, 0);
  AddLine(l, outline, width, 0, width, height);
  AddLine(l, outline, width, height, 0, height);
  AddLine(l, outline, 0, height, 0, 0);
  size_t count = 4;
  while (count < entities) {
    const uint64_t pick = r.Next() % 100;
    const double x = r.Uniform(0, width), y = r.Uniform(0, height);
    if (pick < 55) {  // an inner edge, mostly along the axes
      const bool across = r.Next() % 2;
      const double length = r.Uniform(5, (across ? width : height) / 2);
      AddLine(l, outline, x, y, across ? std::min(width, x + length) : x, across ? y : std::min(height, y + length));
      ++count;
    } else if (pick < 80) {  // a hole with its centre lines
      Arc e;
      static_cast<EntityAttributes&>(e) = outline;
      e.CenterX = x, e.CenterY = y, e.Radius = r.Uniform(2, std::min(width, height) / 10);
      e.ArcAngle = 2 * 3.141592653589793, e.Flatness = 1, e.FullCircle = 1;
      testing::Append(l, e);
      AddLine(l, centre, x - e.Radius * 1.3, y, x + e.Radius * 1.3, y);
      AddLine(l, centre, x, y - e.Radius * 1.3, x, y + e.Radius * 1.3);
      count += 3;
    } else if (pick < 90) {  // a rounded corner
      Arc e;
      static_cast<EntityAttributes&>(e) = outline;
      e.CenterX = x, e.CenterY = y, e.Radius = r.Uniform(3, 20);
      e.StartAngle = r.Uniform(0, 6.28), e.ArcAngle = 1.5707963267948966, e.Flatness = 1;
      testing::Append(l, e);
      ++count;
    } else if (pick < 96) {  // a text
      Text e;
      static_cast<EntityAttributes&>(e) = Pen(r);
      e.StartX = x, e.StartY = y, e.SizeX = e.SizeY = 3.5, e.EndX = x + 20, e.EndY = y;
      e.FontName = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";  // ＭＳ ゴシック
      e.Content = "\x95\x94\x95\x69 " + std::to_string(count);          // 部品 N
      testing::Append(l, e);
      ++count;
    } else {  // a dimension
      Dimension e;
      static_cast<EntityAttributes&>(e) = Pen(r);
      static_cast<EntityAttributes&>(e.MeasureLine) = e;
      e.MeasureLine.StartX = 0, e.MeasureLine.StartY = -10, e.MeasureLine.EndX = width, e.MeasureLine.EndY = -10;
      static_cast<EntityAttributes&>(e.ValueText) = e;
      e.ValueText.StartX = width / 2, e.ValueText.StartY = -9, e.ValueText.SizeX = e.ValueText.SizeY = 2.5;
      e.ValueText.FontName = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";
      e.ValueText.Content = std::to_string(static_cast<int>(width));
      e.ValueText.EndX = e.ValueText.StartX + 1.25 * static_cast<double>(e.ValueText.Content.size());
      e.ValueText.EndY = e.ValueText.StartY;
      testing::Append(l, e);
      ++count;
    }
  }
}

bool Save(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// The generated folder of parts, removed when the program ends.
class PartsFolder {
 public:
  PartsFolder() {
    Rng r(400, 0x2545F4914F6CDD1Dull);
    const int32_t versions[] = {351, 420, 600};
    for (int i = 0; i < kParts; ++i) {
      const size_t entities = 200 + r.Next() % 201;
      const double width = r.Uniform(50, 1000), height = width * r.Uniform(0.3, 1.2);
      char name[32];
      const int32_t version = versions[i % 3];
      std::string path;
      if (i % 2 == 0) {
        std::snprintf(name, sizeof name, "/part%05d.jws", i);
        JwsDocument d;
        d.Signature = "JwsData";
        d.Version = version;
        d.LayerGroups.resize(16);
        for (auto& g : d.LayerGroups) g.Scale = 1;
        DrawPart(d, r, entities, width, height);
        path = folder_.path().toStdString() + name;
        if (!Save(path, testing::WriteJws(d))) std::fprintf(stderr, "cannot write %s\n", path.c_str());
      } else {
        std::snprintf(name, sizeof name, "/part%05d.jww", i);
        JwwDocument j = testing::NewJwwDrawing();
        DrawPart(j, r, entities, width, height);
        path = folder_.path().toStdString() + name;
        if (!WriteJwwFile(path, version, j)) std::fprintf(stderr, "cannot write %s\n", path.c_str());
      }
      paths_.push_back(path);
      bytes_ += QFileInfo(QString::fromStdString(path)).size();
    }
  }
  const std::vector<std::string>& Paths() const { return paths_; }
  int64_t Bytes() const { return bytes_; }

 private:
  QTemporaryDir folder_;
  std::vector<std::string> paths_;
  int64_t bytes_ = 0;
};

const PartsFolder& Parts() {
  static PartsFolder parts;
  return parts;
}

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

int main(int argc, char** argv) {
  // Pictures need a Qt application for fonts; no screen is needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
