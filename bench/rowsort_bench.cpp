// Sorting the file list by a header click: 20,000 rows, keys built from the
// cells as the grid does, both directions.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "browse/row_sort.h"

namespace {

// File-name-like cells with many shared prefixes and some exact ties.
std::vector<std::string> MakeCells(size_t n) {
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> prefix(0, 30), number(0, 5000), ext(0, 3);
  static const char* kExt[] = {".jww", ".JWS", ".jwc", ".bak"};
  std::vector<std::string> cells;
  cells.reserve(n);
  for (size_t i = 0; i < n; ++i)
    cells.push_back("plan-" + std::to_string(prefix(rng)) + "-" + std::to_string(number(rng)) +
                    kExt[ext(rng)]);
  return cells;
}

void BM_SortRows(benchmark::State& state) {
  const std::vector<std::string> cells = MakeCells(static_cast<size_t>(state.range(0)));
  bool descending = false;
  for (auto _ : state) {
    std::vector<std::string> keys;
    keys.reserve(cells.size());
    for (const auto& c : cells) keys.push_back(tenzu::SortKey(c));
    auto order = tenzu::SelectionSortOrder(keys, descending);
    benchmark::DoNotOptimize(order.data());
    descending = !descending;
  }
}
BENCHMARK(BM_SortRows)->Arg(20000)->Unit(benchmark::kMillisecond);

// Sizes as they come out of a listing: a column with few distinct values.
void BM_SortSizes(benchmark::State& state) {
  std::mt19937 rng(1);
  std::uniform_int_distribution<int> size(0, 200);
  std::vector<std::string> keys;
  for (int64_t i = 0; i < state.range(0); ++i) keys.push_back("   " + std::to_string(size(rng) * 512));
  for (auto _ : state) benchmark::DoNotOptimize(tenzu::SelectionSortOrder(keys, false).data());
}
BENCHMARK(BM_SortSizes)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
