// Texts laid out cell by cell: a full-width character takes the text's
// width, a half-width one (ASCII, half-width katakana) half of it, with the
// text's spacing between cells. Checked against the files themselves: every
// text of the real drawings keeps its start and end points, and its laid-out
// length is their distance.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "drawing/drawing_file.h"
#include "drawing/text_layout.h"

namespace tenzu {
namespace {

TEST(TextLayout, CellsOfFullAndHalfWidthCharacters) {
  struct Case {
    const char* what;
    std::string utf8;
    double width, spacing;
    std::vector<double> offsets, widths;
  };
  const Case cases[] = {
      {"half-width letters", "S=1", 4, 0.5, {0, 2.5, 5}, {2, 2, 2}},
      {"full-width characters", "１階", 4, 1, {0, 5}, {4, 4}},
      {"mixed, with a full-width blank", "図　A", 3, 0, {0, 3, 6}, {3, 3, 1.5}},
      {"half-width katakana", "ｱｲ", 2, 0, {0, 1}, {1, 1}},
      {"no spacing after the last cell", "A", 2, 7, {0}, {1}},
      {"a malformed byte is one full-width cell",
       "A\xff"
       "B",
       2,
       0,
       {0, 1, 3},
       {1, 2, 1}},
      {"no characters", "", 2, 1, {}, {}},
  };
  for (const Case& c : cases) {
    DrawnText text;
    text.width = c.width;
    text.spacing = c.spacing;
    const TextContent content{"", c.utf8, "", ""};
    const std::vector<TextCell> cells = LayOutText(text, content);
    ASSERT_EQ(cells.size(), c.offsets.size()) << c.what;
    for (size_t i = 0; i < cells.size(); ++i) {
      EXPECT_DOUBLE_EQ(cells[i].offset, c.offsets[i]) << c.what << " cell " << i;
      EXPECT_DOUBLE_EQ(cells[i].width, c.widths[i]) << c.what << " cell " << i;
      EXPECT_EQ(cells[i].fullWidth, c.widths[i] == c.width) << c.what << " cell " << i;
    }
    const double length = cells.empty() ? 0 : c.offsets.back() + c.widths.back();
    EXPECT_DOUBLE_EQ(LaidOutLength(text, content), length) << c.what;
  }
}

TEST(TextLayout, CodePointsOfUtf8) {
  EXPECT_EQ(CodePointsOf("a\xc3\xa9\xe3\x81\x82\xf0\x9f\x98\x80"),
            (std::vector<char32_t>{U'a', 0xE9, 0x3042, 0x1F600}));
  // A sequence cut short or a stray continuation byte: one replacement each,
  // and the next character still read.
  EXPECT_EQ(CodePointsOf("\xe3\x81"), (std::vector<char32_t>{0xFFFD, 0xFFFD}));
  EXPECT_EQ(CodePointsOf("\x80z"), (std::vector<char32_t>{0xFFFD, U'z'}));
  EXPECT_EQ(CodePointsOf("\xe3\x41"), (std::vector<char32_t>{0xFFFD, U'A'}));
  // Overlong, a surrogate, beyond U+10FFFF: each one replacement.
  EXPECT_EQ(CodePointsOf("\xe0\x81\x81|\xed\xa0\x80|\xf4\x90\x80\x80"),
            (std::vector<char32_t>{0xFFFD, U'|', 0xFFFD, U'|', 0xFFFD}));
}

// Every text the real drawings draw ends where its cells end. Texts that
// draw nothing (Jw_cad's print settings, kept without length) are left out.
TEST(TextLayout, RealTextsEndWhereTheirCellsEnd) {
  size_t texts = 0, spaced = 0, withFullWidth = 0, turned = 0;
  for (const char* folder : {"jww", "jws"})
    for (const auto& e : std::filesystem::directory_iterator(std::string(TENZU_TEST_DATA) + "/samples/" + folder)) {
      Drawing d;
      std::string reason;
      ASSERT_TRUE(ReadDrawingFile(e.path().string(), d, reason)) << reason;
      for (const DrawnText& t : d.texts) {
        const TextContent& content = d.textContents[t.content];
        if (DrawsNothing(t, content)) continue;
        const double stored = std::hypot(t.end.x - t.origin.x, t.end.y - t.origin.y);
        EXPECT_NEAR(LaidOutLength(t, content), stored, 1e-9 * std::max(1.0, stored))
            << e.path().filename().string() << ": \"" << content.textUtf8 << "\"";
        ++texts;
        spaced += t.spacing != 0;
        turned += t.angle != 0;
        for (const TextCell& cell : LayOutText(t, content)) withFullWidth += cell.fullWidth;
      }
    }
  // The samples hold texts of each sort the rule is about.
  EXPECT_GT(texts, 0u);
  EXPECT_GT(spaced, 0u);
  EXPECT_GT(withFullWidth, 0u);
  std::printf("%zu real texts checked: %zu with spacing, %zu turned, %zu full-width characters\n", texts, spaced,
              turned, withFullWidth);
}

}  // namespace
}  // namespace tenzu
