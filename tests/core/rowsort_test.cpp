// The file list's order by a header click: stable on the rows' values (sizes
// as numbers, times at the two-second steps they are shown in), texts by
// their upper-cased bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <numeric>
#include <string>
#include <vector>

#include "browse/row_sort.h"

namespace tenzu {
namespace {

constexpr int64_t kNoon = 1700000000;  // an even second

struct Fixture {
  const char* name;
  int64_t size;
  int64_t time;
  bool readOnly;
  const char* memo;  // code page 932
};

// Names with full-width digits (図面１, 図面２, 図面１０ in UTF-8) and an
// ASCII-case twin; sizes equal, one too wide for any padding; times within
// one shown step and across steps.
const Fixture kRows[] = {
    {"b10.jww", 2000, kNoon + 1, false, "\x90\x7d"},                                             // 0
    {"B2.jww", 999, kNoon, true, "b"},                                                           // 1
    {"\xE5\x9B\xB3\xE9\x9D\xA2\xEF\xBC\x92.jws", 2000, kNoon + 2, false, "A"},                   // 2 図面２
    {"\xE5\x9B\xB3\xE9\x9D\xA2\xEF\xBC\x91\xEF\xBC\x90.jws", 10000000000LL, kNoon, false, "a"},  // 3 図面１０
    {"\xE5\x9B\xB3\xE9\x9D\xA2\xEF\xBC\x91.jws", 999, kNoon + 3, true, ""},                      // 4 図面１
    {"a.jww", 0, kNoon - 1, false, "\xB1"},                                                      // 5
    {"A.JWW", 5, kNoon + 1, false, "\x83\x7A"},                                                  // 6
};

std::vector<FileRow> Rows() {
  std::vector<FileRow> rows;
  for (const Fixture& f : kRows) {
    FileRow row;
    row.Name = f.name;
    row.Size = f.size;
    row.ModifiedTime = f.time;
    row.Attributes.ReadOnly = f.readOnly;
    const std::string name = f.name;
    for (size_t i = name.rfind('.'); i < name.size(); ++i)
      row.Extension += static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
    row.Memo = f.memo;
    rows.push_back(row);
  }
  return rows;
}

std::vector<size_t> Sorted(std::vector<size_t> order, RowColumn column, bool descending) {
  SortRowOrder(order, Rows(), column, descending);
  return order;
}

std::vector<size_t> Listed() {
  std::vector<size_t> order(std::size(kRows));
  std::iota(order.begin(), order.end(), size_t{0});
  return order;
}

TEST(RowSort, StableOnEachColumnsValuesBothWays) {
  struct Case {
    RowColumn column;
    std::vector<size_t> ascending, descending;
  } cases[] = {
      // Bytes upper-cased: "B10" before "B2", an ASCII digit before a
      // full-width one, 図面１ before 図面１０ before 図面２; a.jww and A.JWW
      // tie and keep their order either way.
      {RowColumn::Name, {5, 6, 0, 1, 4, 3, 2}, {2, 3, 4, 1, 0, 5, 6}},
      // By value: 10,000,000,000 is the largest whatever its width.
      {RowColumn::Size, {5, 6, 1, 4, 0, 2, 3}, {3, 0, 2, 1, 4, 6, 5}},
      {RowColumn::Kind, {2, 3, 4, 0, 1, 5, 6}, {0, 1, 5, 6, 2, 3, 4}},
      // "a" and "A" tie; double-byte memos after ASCII, half-width kana last.
      {RowColumn::Memo, {4, 2, 3, 1, 6, 0, 5}, {5, 0, 6, 1, 2, 3, 4}},
      // kNoon and kNoon + 1 show the same time: rows 0, 1, 3 and 6 tie.
      {RowColumn::Time, {5, 0, 1, 3, 6, 2, 4}, {2, 4, 0, 1, 3, 6, 5}},
      {RowColumn::Attributes, {0, 2, 3, 5, 6, 1, 4}, {1, 4, 0, 2, 3, 5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.column));
    EXPECT_EQ(Sorted(Listed(), c.column, false), c.ascending);
    EXPECT_EQ(Sorted(Listed(), c.column, true), c.descending);
  }
}

TEST(RowSort, TiesKeepTheOrderShownBefore) {
  // By size, then by kind: each kind's rows stay in size order.
  const std::vector<size_t> bySize = Sorted(Listed(), RowColumn::Size, false);
  EXPECT_EQ(Sorted(bySize, RowColumn::Kind, false), (std::vector<size_t>{4, 2, 3, 5, 6, 1, 0}));
  // From the reversed list the tied names come the other way round.
  std::vector<size_t> reversed = Listed();
  std::reverse(reversed.begin(), reversed.end());
  EXPECT_EQ(Sorted(reversed, RowColumn::Name, false), (std::vector<size_t>{6, 5, 0, 1, 4, 3, 2}));
  // Only the rows in the order are moved; the others are not looked at.
  EXPECT_EQ(Sorted({3, 1}, RowColumn::Size, false), (std::vector<size_t>{1, 3}));
  EXPECT_EQ(Sorted({}, RowColumn::Name, true), std::vector<size_t>{});
}

TEST(RowSort, TimesBeforeNineteenSeventyStepAsTheirTextsDo) {
  // -3 and -4 show as one second (…:56), -1 and -2 as the next (…:58).
  std::vector<FileRow> rows(4);
  const int64_t times[] = {-1, -4, -2, -3};
  for (size_t i = 0; i < rows.size(); ++i) rows[i].ModifiedTime = times[i];
  std::vector<size_t> order = {0, 1, 2, 3};
  SortRowOrder(order, rows, RowColumn::Time, false);
  EXPECT_EQ(order, (std::vector<size_t>{1, 3, 0, 2}));
}

TEST(SortKeyTest, UpperCasesAsciiAndComparesBytesUnsigned) {
  EXPECT_EQ(SortKey("plan-a.jww"), "PLAN-A.JWW");
  EXPECT_EQ(SortKey("\xe3\x81\x82z"), "\xe3\x81\x82Z");  // UTF-8 names never hold ASCII inside characters
  EXPECT_EQ(SortKey(""), "");
  // A byte above 0x7F sorts after every ASCII byte; a prefix before the longer text.
  std::vector<FileRow> rows(4);
  rows[0].Name = "\x82\xa0";
  rows[1].Name = "zeta";
  rows[2].Name = "Alpha";
  rows[3].Name = "ALPH";
  std::vector<size_t> order = {0, 1, 2, 3};
  SortRowOrder(order, rows, RowColumn::Name, false);
  EXPECT_EQ(order, (std::vector<size_t>{3, 2, 1, 0}));
}

TEST(SortKeyTest, Cp932KeepsTrailBytesOfDoubleByteCharacters) {
  // 0x82 0x61 is a full-width letter whose trail byte is an "a"; 0x61 alone is "a".
  EXPECT_EQ(SortKeyCp932("\x82\x61"
                         "a"),
            "\x82\x61"
            "A");
  EXPECT_EQ(SortKeyCp932("x\xe0\x7a"
                         "b"),
            "X\xe0\x7a"
            "B");
  EXPECT_EQ(SortKeyCp932("\xa0z\xfe"
                         "q"),
            "\xa0Z\xfe"
            "Q");                                   // single-byte kana and 0xFE are not lead bytes
  EXPECT_EQ(SortKeyCp932("tail\x81"), "TAIL\x81");  // a lead byte at the end
}

}  // namespace
}  // namespace tenzu
