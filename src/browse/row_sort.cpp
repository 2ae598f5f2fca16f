#include "browse/row_sort.h"

#include <algorithm>
#include <cstdint>

#include "util/path_text.h"
#include "util/text.h"

namespace tenzu {

namespace {

// A time as the list shows it: the two-second step it falls in, so that rows
// showing the same time keep their order.
int64_t ShownTimeStep(int64_t seconds) { return seconds >= 0 ? seconds / 2 : -((1 - seconds) / 2); }

// The column's value of each row, made once rather than at every comparison.
template <typename Key>
void SortByKeys(std::vector<size_t>& order, const std::vector<Key>& keys, bool descending) {
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return descending ? keys[b] < keys[a] : keys[a] < keys[b]; });
}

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

void SortRowOrder(std::vector<size_t>& order, const std::vector<FileRow>& rows, RowColumn column, bool descending) {
  if (order.size() < 2) return;
  // std::string compares its bytes as unsigned values.
  switch (column) {
    case RowColumn::Name:
    case RowColumn::Kind:
    case RowColumn::Memo: {
      std::vector<std::string> keys(rows.size());
      for (size_t i : order) {
        const FileRow& row = rows[i];
        keys[i] = column == RowColumn::Name   ? SortKey(row.Name)
                  : column == RowColumn::Kind ? SortKey(row.Extension)
                                              : SortKeyCp932(row.Memo);
      }
      SortByKeys(order, keys, descending);
      return;
    }
    case RowColumn::Size:
    case RowColumn::Time:
    case RowColumn::Attributes: {
      std::vector<int64_t> keys(rows.size());
      for (size_t i : order) {
        const FileRow& row = rows[i];
        keys[i] = column == RowColumn::Size   ? row.Size
                  : column == RowColumn::Time ? ShownTimeStep(row.ModifiedTime)
                                              : int64_t{row.Attributes.ReadOnly};
      }
      SortByKeys(order, keys, descending);
      return;
    }
  }
}

}  // namespace tenzu
