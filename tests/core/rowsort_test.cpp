// The fast row sort must give exactly the permutation of the grid's selection
// sort, ties and direction included.
#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "browse/row_sort.h"

namespace tenzu {
namespace {

// The selection sort as the grid performs it, swapping whole rows.
std::vector<size_t> LiteralSelectionSort(const std::vector<std::string>& keys, bool descending) {
  std::vector<std::string> k = keys;
  std::vector<size_t> order(keys.size());
  std::iota(order.begin(), order.end(), size_t{0});
  for (size_t i = 0; i + 1 < k.size(); ++i) {
    std::string best = k[i];
    size_t bestRow = SIZE_MAX;
    for (size_t j = i + 1; j < k.size(); ++j) {
      if ((!descending && k[j] < best) || (descending && k[j] > best)) {
        best = k[j];
        bestRow = j;
      }
    }
    if (bestRow != SIZE_MAX) {
      std::swap(k[i], k[bestRow]);
      std::swap(order[i], order[bestRow]);
    }
  }
  return order;
}

// Random keys over a tiny alphabet so that ties and prefixes are frequent;
// bytes above 0x7F check the unsigned comparison.
std::vector<std::string> RandomKeys(std::mt19937& rng, size_t n, int alphabet) {
  static const char kChars[] = {'a', 'B', 'b', '0', '\x82', ' ', 'z', '\xe0'};
  std::uniform_int_distribution<int> len(0, 3), ch(0, alphabet - 1);
  std::vector<std::string> keys(n);
  for (auto& k : keys) {
    const int l = len(rng);
    for (int i = 0; i < l; ++i) k.push_back(kChars[ch(rng)]);
  }
  return keys;
}

TEST(RowSort, SameOrderAsTheLiteralSelectionSort) {
  std::mt19937 rng(12345);
  for (size_t n : {0u, 1u, 2u, 3u, 5u, 8u, 17u, 64u, 300u, 2500u}) {
    for (int alphabet : {1, 2, 8}) {
      for (int round = 0; round < (n < 100 ? 40 : 2); ++round) {
        std::vector<std::string> cells = RandomKeys(rng, n, alphabet);
        std::vector<std::string> keys;
        for (const auto& c : cells) keys.push_back(SortKey(c));
        for (bool descending : {false, true}) {
          ASSERT_EQ(SelectionSortOrder(keys, descending), LiteralSelectionSort(keys, descending))
              << "n=" << n << " alphabet=" << alphabet << " descending=" << descending;
        }
      }
    }
  }
}

TEST(RowSort, HandWorkedExamples) {
  // Row 0 "B" swaps with the "A" at row 2, so the tied "B" rows end up in
  // reversed order: the selection sort is not stable, and the fast one must
  // not be either.
  EXPECT_EQ(SelectionSortOrder({"B", "B", "A"}, false), (std::vector<size_t>{2, 1, 0}));
  EXPECT_EQ(SelectionSortOrder({"B", "B", "A", "A"}, false), (std::vector<size_t>{2, 3, 0, 1}));
  const std::vector<std::string> keys = {"B", "C", "A", "B"};
  EXPECT_EQ(SelectionSortOrder(keys, false), (std::vector<size_t>{2, 0, 3, 1}));
  EXPECT_EQ(SelectionSortOrder(keys, true), (std::vector<size_t>{1, 0, 3, 2}));
  // All keys equal: nothing moves.
  EXPECT_EQ(SelectionSortOrder({"X", "X", "X"}, true), (std::vector<size_t>{0, 1, 2}));
}

TEST(RowSort, SortingTwiceFollowsTheRowsAlreadyMoved) {
  std::mt19937 rng(7);
  std::vector<std::string> keys = RandomKeys(rng, 500, 3);
  std::vector<std::string> literal = keys, fast = keys;
  for (bool descending : {false, true, false}) {
    std::vector<std::string> next;
    for (size_t i : LiteralSelectionSort(literal, descending)) next.push_back(literal[i]);
    literal = next;
    next.clear();
    for (size_t i : SelectionSortOrder(fast, descending)) next.push_back(fast[i]);
    fast = next;
    EXPECT_EQ(fast, literal);
    EXPECT_TRUE(std::is_sorted(fast.begin(), fast.end(), [&](const auto& a, const auto& b) {
      return descending ? a > b : a < b;
    }));
  }
}

TEST(SortKeyTest, UpperCasesAsciiAndComparesBytesUnsigned) {
  EXPECT_EQ(SortKey("plan-a.jww"), "PLAN-A.JWW");
  EXPECT_EQ(SortKey("\xe3\x81\x82z"), "\xe3\x81\x82Z");  // UTF-8 names never hold ASCII inside characters
  EXPECT_EQ(SortKey(""), "");
  // A byte above 0x7F sorts after every ASCII byte.
  const std::vector<std::string> keys = {SortKey("\x82\xa0"), SortKey("zeta"), SortKey("Alpha")};
  EXPECT_EQ(SelectionSortOrder(keys, false), (std::vector<size_t>{2, 1, 0}));
  // A prefix is smaller than the longer text.
  EXPECT_EQ(SelectionSortOrder({"AB", "A"}, false), (std::vector<size_t>{1, 0}));
}

TEST(SortKeyTest, Cp932KeepsTrailBytesOfDoubleByteCharacters) {
  // 0x82 0x61 is a full-width letter whose trail byte is an "a"; 0x61 alone is "a".
  EXPECT_EQ(SortKeyCp932("\x82\x61" "a"), "\x82\x61" "A");
  EXPECT_EQ(SortKeyCp932("x\xe0\x7a" "b"), "X\xe0\x7a" "B");
  EXPECT_EQ(SortKeyCp932("\xa0z\xfe" "q"), "\xa0Z\xfe" "Q");  // single-byte kana and 0xFE are not lead bytes
  EXPECT_EQ(SortKeyCp932("tail\x81"), "TAIL\x81");           // a lead byte at the end
}

}  // namespace
}  // namespace tenzu
