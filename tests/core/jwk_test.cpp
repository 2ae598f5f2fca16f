// JWK header reader: the 400-byte header, its nine numbers and the memo lines,
// on generated headers and on real JWK files. What it shares with the JWC
// reader (reset record, short files, field split) is tested in
// header_blocks_test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/jwk.h"
#include "support/header_blocks.h"
#include "support/scratchdir.h"

namespace tenzu {
namespace {

using testing::ScratchDir;

// Each header block is 200 bytes, so Block0 followed by Block gives the 400-byte header the parser
// takes in one piece. The fill byte is a parameter because what follows the line decides how the
// ninth number reads.
std::string Block(std::string text, char fill = '\0') { return testing::HeaderBlock(std::move(text), fill); }
std::string Block0(std::string id, std::string memo1, std::string memo2) {
  return testing::HeaderBlock0(std::move(id), std::move(memo1), std::move(memo2), '\0');
}
std::span<const uint8_t> Bytes(const std::string& s) { return testing::BlockBytes(s); }
std::vector<std::string> Describe(const JwkHeader& h) { return testing::DescribeNumbers(h.Line1Values); }

TEST(JwkHeader, NineNumbersByTheirTypesAndTheBreakAfterTheLast) {
  // The position of a field fixes its type, not its spelling: the seventh is written "2" but reads
  // as the single 2.000000. The ninth reads 3.5 when a NUL or a comma ends it, and 0 when a line
  // break or a blank comes next. Empty and absent fields read as 0.
  const std::string line = "1,2,3,4,0.5,0.25,2,7,3.5";
  struct Case {
    const char* name;
    std::string block1;
    std::vector<std::string> values;
  } cases[] = {
      {"NUL bytes after the line",
       Block(line, '\0'),
       {"i:1", "i:2", "i:3", "i:4", "s:0.500000", "s:0.250000", "s:2.000000", "i:7", "s:3.500000"}},
      {"line break after the line",
       Block(line + "\r\n", '\0'),
       {"i:1", "i:2", "i:3", "i:4", "s:0.500000", "s:0.250000", "s:2.000000", "i:7", "s:0.000000"}},
      {"blanks after the line",
       Block(line, ' '),
       {"i:1", "i:2", "i:3", "i:4", "s:0.500000", "s:0.250000", "s:2.000000", "i:7", "s:0.000000"}},
      {"short line",
       Block("5,,-6", '\0'),
       {"i:5", "i:0", "i:-6", "i:0", "s:0.000000", "s:0.000000", "s:0.000000", "i:0", "s:0.000000"}},
      {"ten fields",
       Block(line + ",99", ' '),
       {"i:1", "i:2", "i:3", "i:4", "s:0.500000", "s:0.250000", "s:2.000000", "i:7", "s:3.500000"}},
  };
  for (const Case& c : cases) {
    JwkDocument jwk;
    ASSERT_TRUE(ParseJwkHeader(Bytes(Block0("id", "a", "b") + c.block1), jwk)) << c.name;
    EXPECT_EQ(Describe(jwk.Header), c.values) << c.name;
    EXPECT_TRUE(jwk.FieldTexts.empty());
  }
}

TEST(JwkHeader, MemoBytesAndBytesAfterTheHeader) {
  ScratchDir dir;
  // The explicit length 11 below keeps the NUL and the "x" after it; a plain literal would end at
  // the NUL. Both memos are 32 raw bytes, so the second one comes back with 32 - 11 = 21 NULs
  // behind it.
  const std::string memo1 = "\x89\x9f\x93\xfc\x81\x40memo";
  const std::string header = Block0("any id", memo1, std::string("two\nlines\0x", 11)) + Block("1,2,3,4,5,6,7,8,9");
  const std::string p400 = dir.Write("a.jwk", header);
  const std::string pLong = dir.Write("c.jwk", header + "more bytes after the header");

  JwkDocument jwk;
  ASSERT_TRUE(ReadJwkHeader(p400, jwk));
  // The id field is 40 characters wide: 6 of text and 34 dots, which stay in IdText.
  EXPECT_EQ(jwk.Header.IdText, "any id" + std::string(34, '.'));
  EXPECT_EQ(jwk.Header.Memo1, memo1 + std::string(32 - memo1.size(), '\0'));
  EXPECT_EQ(jwk.Header.Memo2, std::string("two\nlines\0x", 11) + std::string(21, '\0'));
  EXPECT_EQ(jwk.HeaderLines[0], header.substr(0, 200));
  EXPECT_EQ(jwk.HeaderLines[1], header.substr(200, 200));

  // The same document is read into again, and the bytes past offset 400 must not spoil the ninth
  // number.
  ASSERT_TRUE(ReadJwkHeader(pLong, jwk));
  EXPECT_EQ(std::get<float>(jwk.Header.Line1Values[8]), 9.0f);
}

// Real JWK files: block 1 is a line of nine numbers ended by a NUL.
TEST(JwkHeader, RealSampleFiles) {
  struct Case {
    const char* file;
    std::string memo1;
    std::vector<std::string> values;
  } cases[] = {
      {"B-KIT.JWK",
       "\x89\x9f\x93\xfc\x81\x40\x8c\x9a\x8b\xef\x8f\x80\x94\xf5",
       {"i:22", "i:6", "i:0", "i:0", "s:4.000000", "s:4.000000", "s:0.048889", "i:0", "s:100.000000"}},
      {"\xe9\x81\xb8\xe6\x8a\x9e\xe6\x8b\xa1\xe5\xbc\xb5\xe5\xad\x90.jwk",
       "",
       {"i:0", "i:0", "i:0", "i:5", "s:4.000000", "s:4.000000", "s:0.053233", "i:41", "s:100.000000"}},
  };
  for (const Case& c : cases) {
    JwkDocument jwk;
    ASSERT_TRUE(ReadJwkHeader(std::string(TENZU_TEST_DATA "/samples/jwk/") + c.file, jwk)) << c.file;
    EXPECT_EQ(jwk.Header.IdText.substr(0, 17), "jw_cad(c)sym.....");
    const std::string& m = jwk.Header.Memo1;
    // The memo is compared up to its first NUL or blank, as files may pad with either. The NUL is
    // added as a one-character string because a literal starting with "\0" would convert to an
    // empty string.
    EXPECT_EQ(m.substr(0, m.find_first_of(std::string(1, '\0') + " ")), c.memo1) << c.file;
    EXPECT_EQ(Describe(jwk.Header), c.values) << c.file;
  }
}

}  // namespace
}  // namespace tenzu
