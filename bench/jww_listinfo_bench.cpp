// ReadJwwListInfo over 5,000 JWW files, side by side with reading the first
// 16 KiB of each of the same files (open, read, close). The files are made
// once in TENZU_BENCH_DIR (default /tmp): new drawings of version 420 with a
// memo and a few hundred entities, 30 to 60 KB each.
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

constexpr int kFiles = 5000;

const std::vector<std::string>& Files() {
  static const std::vector<std::string> files = [] {
    const char* d = std::getenv("TENZU_BENCH_DIR");
    const std::filesystem::path dir = std::filesystem::path(d && *d ? d : "/tmp") / "tenzu-bench-listinfo";
    std::filesystem::create_directories(dir);
    std::vector<std::string> out;
    JwwDocument j = testing::NewJwwDrawing();
    for (int k = 0; k < kFiles; ++k) {
      const std::string p = (dir / ("drawing" + std::to_string(k) + ".jww")).string();
      out.push_back(p);
      if (std::filesystem::exists(p)) continue;
      j.Header.Memo = "\x90\x7d\x96\xca " + std::to_string(k) + "\r\n2nd line";
      ClearEntityList(j);
      for (int e = 0; e < 300 + k % 400; ++e) testing::Append(j, testing::MakeLine(e, k, e + 1, k + 1));
      if (!WriteJwwFile(p, 420, j)) std::abort();
    }
    return out;
  }();
  return files;
}

void BM_ReadJwwListInfo(benchmark::State& state) {
  const auto& files = Files();
  JwwDocument j;
  size_t memoBytes = 0;
  for (auto _ : state) {
    for (const std::string& p : files) {
      if (!ReadJwwListInfo(p, j)) state.SkipWithError("read failed");
      memoBytes += j.Header.Memo.size();
    }
  }
  benchmark::DoNotOptimize(memoBytes);
  state.counters["files"] = kFiles;
}
BENCHMARK(BM_ReadJwwListInfo)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadFirst16KiB(benchmark::State& state) {
  const auto& files = Files();
  std::vector<char> buf(16 * 1024);
  size_t total = 0;
  for (auto _ : state) {
    for (const std::string& p : files) {
      const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) {
        state.SkipWithError("open failed");
        break;
      }
      const ssize_t got = ::read(fd, buf.data(), buf.size());
      total += got > 0 ? static_cast<size_t>(got) : 0;
      ::close(fd);
    }
  }
  benchmark::DoNotOptimize(total);
  state.counters["files"] = kFiles;
}
BENCHMARK(BM_ReadFirst16KiB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
