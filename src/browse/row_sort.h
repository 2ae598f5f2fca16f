// Ordering of the file list by a header click.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tenzu {

// The sort key of a cell: ASCII letters upper-cased, bytes compared unsigned.
std::string SortKey(const std::string& cell);

// The sort key of a cell holding Shift-JIS text (the memo column): ASCII
// letters upper-cased, but the trail byte of a double-byte character is left
// alone (it may lie in the range of the lower-case letters).
std::string SortKeyCp932(const std::string& cell);

// The row order that a selection sort over `keys` produces: for each position
// i, the first strictly smallest (or, descending, strictly largest) key among
// positions i+1.. is swapped into i when it beats the key at i. Returns the
// permutation: result[i] is the original index of the row that ends at i.
// Runs in O(n log n).
std::vector<size_t> SelectionSortOrder(const std::vector<std::string>& keys, bool descending);

}  // namespace tenzu
