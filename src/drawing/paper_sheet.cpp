#include "drawing/paper_sheet.h"

#include <array>

namespace tenzu {

namespace {

struct Entry {
  int32_t code;
  const char* name;
  double longer, shorter;  // millimetres
};

// ISO 216 sizes; 2A to 5A are A0 doubled once to four times.
constexpr std::array<Entry, 9> kSheets{{
    {0, "A0", 1189, 841},
    {1, "A1", 841, 594},
    {2, "A2", 594, 420},
    {3, "A3", 420, 297},
    {4, "A4", 297, 210},
    {8, "2A", 1682, 1189},
    {9, "3A", 2378, 1682},
    {10, "4A", 3364, 2378},
    {11, "5A", 4756, 3364},
}};

}  // namespace

std::optional<PaperSheet> PaperSheetOf(int32_t paperCode) {
  for (const Entry& e : kSheets)
    if (e.code == paperCode) return PaperSheet{e.name, e.longer, e.shorter};
  return std::nullopt;
}

}  // namespace tenzu
