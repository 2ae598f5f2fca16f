// Writing a 2,000,000-entity drawing (about 120 MB) with WriteJwwFile, side by
// side with a plain copy of the same number of bytes in 1 MiB blocks, the way
// `dd bs=1M` writes a file. Both write into TENZU_BENCH_DIR (default /tmp)
// over an existing file of the same name.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/jww_fixtures.h"

namespace {

using namespace tenzu;

std::string BenchDir() {
  const char* d = std::getenv("TENZU_BENCH_DIR");
  return d && *d ? d : "/tmp";
}

// A drawing of lines, arcs, texts and points in the proportions of a plan
// drawing: mostly lines.
const JwwDocument& BigDrawing() {
  static const JwwDocument drawing = [] {
    JwwDocument j = testing::NewJwwDrawing();
    constexpr int kCount = 2000000;
    j.Refs.reserve(kCount);
    for (int k = 0; k < kCount; ++k) {
      const double x = k * 0.5;
      switch (k % 20) {
        case 0:
        case 1:
        case 2: {
          Arc a;
          static_cast<EntityAttributes&>(a) = testing::Attr(1, 2);
          a.CenterX = x;
          a.CenterY = x;
          a.Radius = 5;
          a.ArcAngle = 3.14159;
          a.Flatness = 1;
          testing::Append(j, a);
          break;
        }
        case 3:
        case 4: {
          Text m = testing::MakeText(k % 3 ? "Room 101" : "\x8d\x4c\x96\x4c\x90\x7d");
          m.StartX = x;
          testing::Append(j, m);
          break;
        }
        case 5: {
          Point t;
          static_cast<EntityAttributes&>(t) = testing::Attr(1, 1);
          t.X = x;
          testing::Append(j, t);
          break;
        }
        default:
          testing::Append(j, testing::MakeLine(x, 0, x, 100, testing::Attr(1, static_cast<uint16_t>(1 + k % 9))));
      }
    }
    return j;
  }();
  return drawing;
}

size_t WrittenSize() {
  static const size_t size = [] {
    const std::string p = BenchDir() + "/tenzu-bench-size.jww";
    if (!WriteJwwFile(p, 420, BigDrawing())) return size_t{0};
    const size_t n = std::filesystem::file_size(p);
    std::filesystem::remove(p);
    return n;
  }();
  return size;
}

void BM_WriteJwwFile(benchmark::State& state) {
  const JwwDocument& j = BigDrawing();
  const size_t bytes = WrittenSize();
  const std::string p = BenchDir() + "/tenzu-bench-write.jww";
  for (auto _ : state) {
    if (!WriteJwwFile(p, 420, j)) state.SkipWithError("write failed");
  }
  std::filesystem::remove(p);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_WriteJwwFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// What dd if=/dev/zero of=FILE bs=1M does: open with truncation, write 1 MiB
// blocks, close.
void BM_DdSameSize(benchmark::State& state) {
  const size_t bytes = WrittenSize();
  const std::string p = BenchDir() + "/tenzu-bench-dd.bin";
  std::vector<char> block(size_t{1} << 20, 0);
  for (auto _ : state) {
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
      state.SkipWithError("open failed");
      break;
    }
    for (size_t left = bytes; left > 0;) {
      const size_t n = left < block.size() ? left : block.size();
      if (::write(fd, block.data(), n) != static_cast<ssize_t>(n)) {
        state.SkipWithError("write failed");
        break;
      }
      left -= n;
    }
    ::close(fd);
  }
  std::filesystem::remove(p);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_DdSameSize)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The writer without the file: building the bytes only.
void BM_WriteJwwToMemory(benchmark::State& state) {
  const JwwDocument& j = BigDrawing();
  const size_t bytes = WrittenSize();
  for (auto _ : state) {
    ByteWriter w;
    WriteJwwHeader(w, 420, j);
    WriteJwwBody(w, 420, j);
    benchmark::DoNotOptimize(w.Buffer().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteJwwToMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
