// Sorting the file list by a header click: 20,000 rows, by name (keys made
// from the names) and by size (values), both directions.
#include <benchmark/benchmark.h>

#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "browse/row_sort.h"

namespace {

// Rows with file-name-like names (many shared prefixes, some exact ties) and
// sizes of few distinct values, as they come out of a listing.
std::vector<tenzu::FileRow> MakeRows(size_t n) {
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> prefix(0, 30), number(0, 5000), ext(0, 3), size(0, 200);
  static const char* kExt[] = {".jww", ".JWS", ".jwc", ".bak"};
  std::vector<tenzu::FileRow> rows(n);
  for (tenzu::FileRow& row : rows) {
    row.Name = "plan-" + std::to_string(prefix(rng)) + "-" + std::to_string(number(rng)) + kExt[ext(rng)];
    row.Size = size(rng) * 512;
  }
  return rows;
}

void SortBy(benchmark::State& state, tenzu::RowColumn column) {
  const std::vector<tenzu::FileRow> rows = MakeRows(static_cast<size_t>(state.range(0)));
  std::vector<size_t> order(rows.size());
  std::iota(order.begin(), order.end(), size_t{0});
  bool descending = false;
  for (auto _ : state) {
    tenzu::SortRowOrder(order, rows, column, descending);
    benchmark::DoNotOptimize(order.data());
    descending = !descending;
  }
}

void BM_SortRows(benchmark::State& state) { SortBy(state, tenzu::RowColumn::Name); }
BENCHMARK(BM_SortRows)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_SortSizes(benchmark::State& state) { SortBy(state, tenzu::RowColumn::Size); }
BENCHMARK(BM_SortSizes)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
