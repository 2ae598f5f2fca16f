// Reading JWW headers: the probe, the list read and the full header read,
// round trips through files for every version, and damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "formats/jww_header_layout.h"
#include "io/file_read.h"
#include "support/jww_fixtures.h"
#include "support/scratchdir.h"

namespace tenzu {
namespace {

using testing::At;
using testing::EmptyJwwDrawing;
using testing::ScratchDir;
using testing::VariedJwwDrawing;

std::vector<uint8_t> FileBytes(const std::string& path) {
  const std::string s = testing::ReadText(path);
  return std::vector<uint8_t>(s.begin(), s.end());
}

TEST(JwwProbe, SignatureDecides) {
  ScratchDir dir;
  struct Case {
    std::string bytes;
    bool want;
  };
  const Case cases[] = {
      {"JwwData.", true},
      {std::string("JwwData.\0\xff rest", 14), true},
      {std::string("JwwData\0", 8), false},
      {"jwwData.", false},
      {"JwwData", false},
      {"", false},
      {"JwsData.", false},
  };
  int k = 0;
  for (const Case& c : cases) {
    const std::string p = dir.Write(std::string("f").append(std::to_string(k++)).append(".jww"), c.bytes);
    EXPECT_EQ(IsJwwFile(p), c.want) << k;
  }
  EXPECT_FALSE(IsJwwFile(dir.File("missing.jww")));
  EXPECT_FALSE(IsJwwFile(dir.Folder()));
}

class JwwRoundTrip : public ::testing::TestWithParam<int32_t> {};

// Varied header values -> file -> ReadJwwHeaderFile -> file: the same bytes, and
// the values read are those written (fields of rows the version lacks keep
// their reset values).
TEST_P(JwwRoundTrip, WriteReadWriteGivesSameBytes) {
  const int32_t v = GetParam();
  ScratchDir dir;
  const JwwDocument original = VariedJwwDrawing(v);
  const std::string first = dir.File("first.jww");
  ASSERT_TRUE(WriteJwwFile(first, v, original));

  JwwDocument read;
  ASSERT_TRUE(ReadJwwHeaderFile(first, read));
  EXPECT_EQ(read.Header.Version, v);
  EXPECT_EQ(read.Header.Signature, "JwwData.");
  EXPECT_TRUE(testing::SameHeaderAndTables(read, testing::WithRowsOfVersion(original, v)));
  EXPECT_EQ(read.EntityCount, 0);
  EXPECT_TRUE(read.Refs.empty());

  const std::string second = dir.File("second.jww");
  ASSERT_TRUE(WriteJwwFile(second, read.Header.Version, read));
  EXPECT_EQ(FileBytes(first), FileBytes(second));

  JwwDocument list;
  ASSERT_TRUE(ReadJwwListInfo(first, list));
  EXPECT_EQ(list.Header.Signature, "JwwData.");
  EXPECT_EQ(list.Header.Version, v);
  EXPECT_EQ(list.Header.Memo, original.Header.Memo);
  EXPECT_EQ(list.Header.PaperSize, 0);  // only signature, version and memo are kept
  EXPECT_TRUE(list.Layers.empty());
}

INSTANTIATE_TEST_SUITE_P(Versions, JwwRoundTrip, ::testing::Values(220, 223, 225, 230, 252, 300, 351, 420, 600, 700));

// A reference file written back with its own version changes only rows 7
// and 9 (zero), HeaderWord6 (clamped up to 420), the print word (reduced to
// its units below 600, tens at least 1 from 600) and names (cleaned).
TEST(JwwReader, WrittenBackWithTheWritersChanges) {
  struct Case {
    int32_t version;
    int32_t word6, word6Back;
    int32_t printWord, printBack;
  };
  const Case cases[] = {
      {230, -150, -101, 23, 3}, {420, -150, -101, 23, 3}, {420, -101, -101, -7, -7},
      {600, -150, -150, 3, 13}, {600, 100, 100, 13, 13},  {700, -150, -150, -23, 7},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    JwwDocument j = VariedJwwDrawing(c.version);
    j.Layers[5].Name = "ab";
    const std::string clean = dir.File("clean.jww");
    ASSERT_TRUE(WriteJwwFile(clean, c.version, j));
    std::vector<uint8_t> file = FileBytes(clean);

    // Offsets: memo string, then rows 4 to 6, 7, 8, 9, 10.
    const size_t memoEnd = 12 + 1 + j.Header.Memo.size();
    const size_t row7 = memoEnd + 8 + 16 * 148;
    const size_t row9 = row7 + 56 + 20;
    const size_t row10 = row9 + 4;
    // The print word: found by the DrawFlags before it.
    size_t row25 = 0;
    for (size_t k = row10; k + 44 <= file.size(); ++k)
      if (At<int32_t>(file, k) == j.Header.DrawFlags[0] && At<int32_t>(file, k + 36) == j.Header.DrawFlags[9]) {
        row25 = k + 40;
        break;
      }
    ASSERT_NE(row25, 0u);
    // Layer 5's name "ab" after five names.
    size_t name5 = row10 + 4 + 72;
    for (int k = 0; k < 5; ++k) name5 += 1 + j.Layers[static_cast<size_t>(k)].Name.size();
    ASSERT_EQ(file[name5], 2);
    ASSERT_EQ(file[name5 + 2], 'b');

    // The reference file as another program might have left it.
    std::vector<uint8_t> ref = file;
    for (size_t k = 0; k < 56; ++k) ref[row7 + k] = static_cast<uint8_t>(0xA0 + k);
    for (size_t k = 0; k < 4; ++k) ref[row9 + k] = 0xEE;
    std::memcpy(&ref[row10], &c.word6, 4);
    std::memcpy(&ref[row25], &c.printWord, 4);
    ref[name5 + 2] = 0x01;  // "a" and a control byte
    const std::string refPath = dir.Write("ref.jww", ref);

    JwwDocument read;
    ASSERT_TRUE(ReadJwwHeaderFile(refPath, read)) << c.version;
    EXPECT_EQ(read.Header.HeaderWord6, c.word6);  // stored as read
    EXPECT_EQ(read.Layers[5].Name, std::string("a\x01"));
    EXPECT_EQ(read.Header.PrintFlagLevel, c.printWord / 10);
    EXPECT_EQ(read.Header.PrintFlag, c.printWord % 10);

    const std::string back = dir.File("back.jww");
    ASSERT_TRUE(WriteJwwFile(back, c.version, read));
    // Expected: the clean file with the new HeaderWord6 and print word and
    // the name cut to "a".
    std::vector<uint8_t> want = file;
    std::memcpy(&want[row10], &c.word6Back, 4);
    std::memcpy(&want[row25], &c.printBack, 4);
    want[name5] = 1;
    want.erase(want.begin() + static_cast<std::ptrdiff_t>(name5 + 2));
    EXPECT_EQ(FileBytes(back), want) << c.version;
  }
}

TEST(JwwReader, PrintWordSplitKeepsTheSign) {
  struct Case {
    int32_t word, level, flag;
  };
  const Case cases[] = {{23, 2, 3}, {7, 0, 7}, {-7, 0, -7}, {-23, -2, -3}, {10, 1, 0}};
  for (const Case& c : cases) {
    JwwDocument j = EmptyJwwDrawing(600);
    j.Header.PrintFlag = c.word;  // below 600 the flag is written alone
    const auto bytes = testing::Cat({testing::HeaderBytes(j, 599), testing::BodyBytes(j, 599)});
    JwwDocument read;
    ASSERT_TRUE(ParseJwwHeader(bytes, read));
    EXPECT_EQ(read.Header.PrintFlagLevel, c.level) << c.word;
    EXPECT_EQ(read.Header.PrintFlag, c.flag) << c.word;
  }
}

TEST(JwwReader, VersionBelow220IsRefused) {
  JwwDocument j = VariedJwwDrawing(219);
  j.Header.Signature = "JwwDat\x01!";
  const auto bytes = testing::HeaderBytes(j, 219);
  JwwDocument read = VariedJwwDrawing(420);  // whatever was there is reset
  EXPECT_FALSE(ParseJwwHeader(bytes, read));
  EXPECT_EQ(read.Header.Version, 219);
  EXPECT_EQ(read.Header.Signature, "JwwDat\x01!");
  JwwDocument expect;
  SizeJwwTables(expect);
  expect.Header.Signature = read.Header.Signature;
  expect.Header.Version = 219;
  EXPECT_TRUE(testing::SameHeaderAndTables(read, expect));
  // The list read has no lower bound.
  EXPECT_TRUE(ParseJwwListInfo(bytes, read));
  EXPECT_EQ(read.Header.Memo, j.Header.Memo);
  // Nor does it for versions far below.
  const auto old = testing::HeaderBytes(j, 100);
  EXPECT_TRUE(ParseJwwListInfo(old, read));
  EXPECT_EQ(read.Header.Version, 100);
}

TEST(JwwReader, CutFilesFailAndKeepWhatWasRead) {
  ScratchDir dir;
  JwwDocument j = VariedJwwDrawing(420);
  const auto bytes = testing::HeaderBytes(j, 420);
  // Cut in the middle of the layer names.
  const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 2700);
  const std::string p = dir.Write("cut.jww", cut);
  JwwDocument read;
  EXPECT_FALSE(ReadJwwListInfo(p, read));
  EXPECT_FALSE(ReadJwwHeaderFile(p, read));
  EXPECT_EQ(read.Header.Memo, j.Header.Memo);
  EXPECT_EQ(read.Header.HeaderWord6, j.Header.HeaderWord6);
  EXPECT_EQ(read.Layers[0].Name, j.Layers[0].Name);
  EXPECT_EQ(read.LayerGroups[0].Name, "");  // not reached
  EXPECT_EQ(read.Header.ShadowLevel, 0.0);  // reset value
  EXPECT_EQ(read.Header.JumpGroup[0], -1);  // reset value
  EXPECT_EQ(read.ExtendedColors.size(), kExtendedColorCount);

  // Cut after row 28: complete for the list, not for the full read.
  size_t listEnd = 0;
  {
    ByteReader in(bytes);
    JwwDocument tmp;
    ASSERT_TRUE(jwwlayout::ReadListInfoRows(in, tmp));
    listEnd = in.Pos();
  }
  EXPECT_TRUE(ParseJwwListInfo(std::span(bytes.data(), listEnd), read));
  EXPECT_FALSE(ParseJwwListInfo(std::span(bytes.data(), listEnd - 1), read));
  EXPECT_FALSE(ParseJwwHeader(std::span(bytes.data(), listEnd), read));
  EXPECT_TRUE(ParseJwwHeader(bytes, read));
  EXPECT_FALSE(ParseJwwHeader(std::span(bytes.data(), bytes.size() - 1), read));
  for (size_t n : {size_t{0}, size_t{7}, size_t{8}, size_t{11}, size_t{12}}) {
    EXPECT_FALSE(ParseJwwListInfo(std::span(bytes.data(), n), read)) << n;
    EXPECT_FALSE(ParseJwwHeader(std::span(bytes.data(), n), read)) << n;
  }
}

// A header cut short says where it ends: the row, the entry of a repeated
// row, the field within the entry and the offset at which that field begins.
TEST(JwwReader, CutHeaderSaysWhereItEnds) {
  const JwwDocument j = VariedJwwDrawing(420);
  const auto bytes = testing::HeaderBytes(j, 420);
  ASSERT_LT(j.Header.Memo.size(), 255u);
  const size_t memoEnd = 12 + 1 + j.Header.Memo.size();
  // Row 6 follows PaperSize and WriteGroup; each of its 16 entries (a group)
  // holds State, WriteLayer, Scale and Protect, then State and Protect of
  // each of its 16 layers: 148 bytes.
  const size_t row6 = memoEnd + 8;
  struct Case {
    size_t cut;
    std::string what;
  };
  const Case cases[] = {
      {0, "row 1, field 1 (signature), which begins at offset 0"},
      {7, "row 1, field 1 (signature), which begins at offset 0"},
      {11, "row 2, field 1 (version), which begins at offset 8"},
      {13, "row 3, field 1 (memo), which begins at offset 12"},
      {memoEnd + 3, "row 4, field 1 (i32), which begins at offset " + std::to_string(memoEnd)},
      {row6 + 3 * 148 + 10,
       "row 6 (entry 4 of 16), field 3 (f64), which begins at offset " + std::to_string(row6 + 3 * 148 + 8)},
      {row6 + 2 * 148 + 20 + 5 * 8 + 6, "row 6 (entry 3 of 16), field 16 (u32), which begins at offset " +
                                            std::to_string(row6 + 2 * 148 + 20 + 5 * 8 + 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cut);
    JwwDocument read;
    std::string error;
    EXPECT_FALSE(ParseJwwHeader(std::span(bytes.data(), c.cut), read, &error));
    EXPECT_EQ(error, "the header ends inside " + c.what);
  }

  // The last byte missing: the last field of the last row, named by its row.
  JwwDocument read;
  std::string error;
  EXPECT_FALSE(ParseJwwHeader(std::span(bytes.data(), bytes.size() - 1), read, &error));
  const std::string lastRow = jwwlayout::HeaderRows().back().label;
  EXPECT_EQ(error.rfind("the header ends inside row " + lastRow + ",", 0), 0u) << error;
  EXPECT_NE(error.find("which begins at offset " + std::to_string(bytes.size() - 8)), std::string::npos) << error;

  // A whole header reads without a word; the file reader gives the same words.
  error = "untouched";
  EXPECT_TRUE(ParseJwwHeader(bytes, read, &error));
  EXPECT_EQ(error, "untouched");
  ScratchDir dir;
  const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 11);
  EXPECT_FALSE(ReadJwwHeaderFile(dir.Write("cut.jww", cut), read, &error));
  EXPECT_EQ(error, "the header ends inside row 2, field 1 (version), which begins at offset 8");
  EXPECT_FALSE(ReadJwwHeaderFile(dir.File("none.jww"), read, &error));
  EXPECT_EQ(error, "the file cannot be opened");

  // An old version is refused with its number.
  auto old = bytes;
  const int32_t v219 = 219;
  std::memcpy(old.data() + 8, &v219, 4);
  EXPECT_FALSE(ParseJwwHeader(old, read, &error));
  EXPECT_EQ(error, "JWW version 219 is older than 220 and is not read");
}

TEST(JwwReader, DamagedEntitySectionDoesNotMatter) {
  ScratchDir dir;
  JwwDocument j = VariedJwwDrawing(600);
  auto bytes = testing::HeaderBytes(j, 600);
  for (int k = 0; k < 5000; ++k) bytes.push_back(static_cast<uint8_t>(k * 31));
  const std::string p = dir.Write("damaged.jww", bytes);
  JwwDocument read;
  EXPECT_TRUE(ReadJwwListInfo(p, read));
  EXPECT_TRUE(ReadJwwHeaderFile(p, read));
  EXPECT_EQ(read.TextKinds[9], j.TextKinds[9]);
  EXPECT_EQ(read.Header.TextShiftY[2], j.Header.TextShiftY[2]);
}

// Headers longer than the first block read (a long memo, long names) are
// read on until complete.
TEST(JwwReader, LongHeadersAreReadBeyondTheFirstBlock) {
  ScratchDir dir;
  JwwDocument j = VariedJwwDrawing(420);
  j.Header.Memo = std::string(70000, 'm') + "end";  // the u32 length form
  for (size_t k = 0; k < kLayerCount; ++k) j.Layers[k].Name = std::string(1000, 'a' + k % 26);
  j.ExtendedLineTypes[32].Name = "last";
  const std::string p = dir.File("long.jww");
  ASSERT_TRUE(WriteJwwFile(p, 420, j));
  ASSERT_GT(std::filesystem::file_size(p), 300000u);
  JwwDocument read;
  ASSERT_TRUE(ReadJwwListInfo(p, read));
  EXPECT_EQ(read.Header.Memo, j.Header.Memo);
  ASSERT_TRUE(ReadJwwHeaderFile(p, read));
  EXPECT_EQ(read.Header.Memo, j.Header.Memo);
  EXPECT_EQ(read.Layers[255].Name, j.Layers[255].Name);
  EXPECT_EQ(read.ExtendedLineTypes[32].Name, "last");
  EXPECT_EQ(read.TextKinds, j.TextKinds);
}

TEST(JwwReader, WideStringsAreReadAsCodePage932) {
  // Memo and a layer name in the wide form: FF FE FF, length in characters, UTF-16LE.
  JwwDocument j = EmptyJwwDrawing(700);
  auto bytes = testing::HeaderBytes(j, 700);
  // Replace the empty memo (one byte at 12) by a wide "図A".
  const std::vector<uint8_t> wide = {0xFF, 0xFE, 0xFF, 2, 0xF3, 0x56, 'A', 0};
  bytes.erase(bytes.begin() + 12);
  bytes.insert(bytes.begin() + 12, wide.begin(), wide.end());
  JwwDocument read;
  ASSERT_TRUE(ParseJwwHeader(bytes, read));
  EXPECT_EQ(read.Header.Memo,
            "\x90\x7d"
            "A");
  ASSERT_TRUE(ParseJwwListInfo(bytes, read));
  EXPECT_EQ(read.Header.Memo,
            "\x90\x7d"
            "A");
}

}  // namespace
}  // namespace tenzu
