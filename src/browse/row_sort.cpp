#include "browse/row_sort.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>

#include "util/text.h"
#include "util/path_text.h"

namespace tenzu {

namespace {

// Minimum of (rank, position) over positions; ties go to the lowest position,
// which is what "first strictly smaller" of the scan means.
class MinTree {
 public:
  explicit MinTree(const std::vector<uint32_t>& ranks) {
    n_ = 1;
    while (n_ < ranks.size()) n_ <<= 1;
    tree_.assign(2 * n_, kNone);
    for (size_t i = 0; i < ranks.size(); ++i) tree_[n_ + i] = Pack(ranks[i], i);
    for (size_t i = n_ - 1; i >= 1; --i) tree_[i] = std::min(tree_[2 * i], tree_[2 * i + 1]);
  }

  void Set(size_t pos, uint32_t rank) {
    size_t i = n_ + pos;
    tree_[i] = Pack(rank, pos);
    for (i >>= 1; i >= 1; i >>= 1) tree_[i] = std::min(tree_[2 * i], tree_[2 * i + 1]);
  }

  // Smallest packed (rank, position) over positions [from, n); kNone when empty.
  uint64_t Query(size_t from) const {
    uint64_t best = kNone;
    size_t lo = n_ + from, hi = 2 * n_;  // half-open
    while (lo < hi) {
      if (lo & 1) best = std::min(best, tree_[lo++]);
      if (hi & 1) best = std::min(best, tree_[--hi]);
      lo >>= 1;
      hi >>= 1;
    }
    return best;
  }

  static uint64_t Pack(uint32_t rank, size_t pos) {
    return (static_cast<uint64_t>(rank) << 32) | static_cast<uint32_t>(pos);
  }
  static uint32_t Rank(uint64_t packed) { return static_cast<uint32_t>(packed >> 32); }
  static size_t Position(uint64_t packed) { return static_cast<uint32_t>(packed); }

  static constexpr uint64_t kNone = std::numeric_limits<uint64_t>::max();

 private:
  size_t n_ = 1;
  std::vector<uint64_t> tree_;
};

}  // namespace

std::string SortKey(const std::string& cell) {
  std::string key = cell;
  for (char& c : key) c = UpperAscii(c);
  return key;
}

std::string SortKeyCp932(const std::string& cell) {
  std::string key = cell;
  for (size_t p = 0; p < key.size(); ++p) {
    if (IsLeadByte(static_cast<uint8_t>(key[p])))
      ++p;  // the trail byte of a double-byte character stays as it is
    else
      key[p] = UpperAscii(key[p]);
  }
  return key;
}

std::vector<size_t> SelectionSortOrder(const std::vector<std::string>& keys, bool descending) {
  const size_t n = keys.size();
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), size_t{0});
  if (n < 2) return order;

  // Ranks of the keys (std::string compares its bytes as unsigned values);
  // descending order is ascending order of the reversed ranks.
  std::vector<size_t> byKey(n);
  std::iota(byKey.begin(), byKey.end(), size_t{0});
  std::sort(byKey.begin(), byKey.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
  std::vector<uint32_t> rank(n);
  uint32_t r = 0;
  for (size_t k = 0; k < n; ++k) {
    if (k > 0 && keys[byKey[k - 1]] < keys[byKey[k]]) ++r;
    rank[byKey[k]] = r;
  }
  if (descending)
    for (uint32_t& v : rank) v = r - v;

  // rank and order follow the rows as the scan swaps them: position i holds
  // the row that started at order[i], whose rank is rank[i].
  MinTree tree(rank);
  for (size_t i = 0; i + 1 < n; ++i) {
    const uint64_t best = tree.Query(i + 1);
    const uint32_t bestRank = MinTree::Rank(best);
    if (bestRank >= rank[i]) continue;  // nothing strictly beats the row at i
    const size_t j = MinTree::Position(best);
    std::swap(rank[i], rank[j]);
    std::swap(order[i], order[j]);
    tree.Set(j, rank[j]);
    // Position i is never queried again; it needs no update.
  }
  return order;
}

}  // namespace tenzu
