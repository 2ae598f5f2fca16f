// Ordering of the file list by a header click: by one column's values,
// stable, so rows equal in that column keep the order they had.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "browse/file_list.h"

namespace tenzu {

// The sort key of a text (names, extensions): ASCII letters upper-cased,
// bytes compared unsigned.
std::string SortKey(const std::string& cell);

// The sort key of a text in Shift-JIS (the memo): ASCII letters upper-cased,
// but the trail byte of a double-byte character is left alone (it may lie in
// the range of the lower-case letters).
std::string SortKeyCp932(const std::string& cell);

// The columns the rows sort by.
enum class RowColumn { Name, Size, Kind, Memo, Time, Attributes };

// Orders `order` (indices into `rows`, as shown now) by one column: names,
// extensions and memos by their sort keys, sizes by their value, times at the
// two-second steps they are shown in, writable files before read-only ones;
// ascending or descending. Rows that compare equal keep their order in
// `order`, either way.
void SortRowOrder(std::vector<size_t>& order, const std::vector<FileRow>& rows, RowColumn column, bool descending);

}  // namespace tenzu
