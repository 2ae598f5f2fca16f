/*
 * Clears the block 0 texts and cuts a number line into field texts.
 */
#include "formats/header_blocks.h"

namespace tenzu {

void ClearHeaderTexts(HeaderTexts& t) {
  t.IdText.clear();
  t.Memo1.clear();
  t.Memo2.clear();
}

void SplitHeaderFields(std::string_view line, size_t count, std::vector<std::string>& fields) {
  fields.assign(count, "0");
  std::string_view rest = line;
  for (size_t j = 0; j < count; ++j) {
    const size_t comma = rest.find(',');
    if (comma == std::string_view::npos) {
      fields[j].assign(rest);
      break;
    }
    fields[j].assign(rest.substr(0, comma));
    rest.remove_prefix(comma + 1);
    // A trailing comma adds no empty field: "7," with count 3 gives "7", "0", "0".
    if (rest.empty()) break;
  }
}

}  // namespace tenzu
