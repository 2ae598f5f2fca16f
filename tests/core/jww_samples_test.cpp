// Real JWW drawings made by Jw_cad (narrow Shift-JIS strings) and by another
// program (wide-character strings).
#include <gtest/gtest.h>

#include <filesystem>

#include "support/jww_fixtures.h"
#include "support/scratchdir.h"
#include "util/sjis.h"
#include "util/text.h"

namespace tenzu {
namespace {

struct Sample {
  const char* file;  // UTF-8 file name
  int32_t version;
  const char* memo;  // UTF-8
};

const Sample kSamples[] = {
    {"Test2.jww", 600, "日影図\u3000ＴＥＳＴ用データ\r\n（切妻屋根）"},
    {"Test4.jww", 600, "日影図ＴＥＳＴ用データ\r\n（かまぼこ屋根の概略日影図）"},
    {"サンプル.jww", 600, "事務所基準階平面図\r\n"},
    {"敷地図.jww", 600, "敷地図\r\n"},
    {"2blocks.jww", 700, ""},    // wide strings
    {"non_block.jww", 700, ""},  // wide strings
};

std::string SamplePath(const char* file) { return std::string(TENZU_TEST_DATA) + "/samples/jww/" + file; }

// What a header read from a file becomes when written with its own version
// and read again: names cleaned, HeaderWord6 clamped up to 420, the print
// word's tens part at least 1 from 600.
JwwDocument AsWrittenBack(JwwDocument j) {
  const int32_t v = j.Header.Version;
  for (auto& g : j.LayerGroups) g.Name = CleanTextForWrite(g.Name);
  for (auto& l : j.Layers) l.Name = CleanTextForWrite(l.Name);
  for (auto& c : j.ExtendedColors) c.Name = CleanTextForWrite(c.Name);
  for (auto& t : j.ExtendedLineTypes) t.Name = CleanTextForWrite(t.Name);
  if (v <= 420 && j.Header.HeaderWord6 < -101) j.Header.HeaderWord6 = -101;
  if (v >= 600 && j.Header.PrintFlagLevel <= 0) j.Header.PrintFlagLevel = 1;
  if (v < 600) j.Header.PrintFlagLevel = 0;
  return j;
}

TEST(JwwSamples, EveryRealFileReads) {
  for (const Sample& s : kSamples) {
    SCOPED_TRACE(s.file);
    const std::string path = SamplePath(s.file);
    ASSERT_TRUE(std::filesystem::exists(testing::FsPath(path)));
    EXPECT_TRUE(IsJwwFile(path));

    JwwDocument list;
    ASSERT_TRUE(ReadJwwListInfo(path, list));
    EXPECT_EQ(list.Header.Signature, "JwwData.");
    EXPECT_EQ(list.Header.Version, s.version);
    EXPECT_EQ(Cp932ToUtf8(list.Header.Memo), s.memo);

    JwwDocument full;
    ASSERT_TRUE(ReadJwwHeaderFile(path, full));
    EXPECT_EQ(full.Header.Version, s.version);
    EXPECT_EQ(full.Header.Memo, list.Header.Memo);
    // Plausible values where every Jw_cad drawing has them.
    for (const auto& g : full.LayerGroups) EXPECT_GT(g.Scale, 0.0);
    EXPECT_EQ(full.ExtendedColors.size(), kExtendedColorCount);
    EXPECT_GE(full.Header.PrintFlagLevel, 0);
  }
}

TEST(JwwSamples, HeaderWrittenBackWithItsVersionReadsTheSame) {
  testing::ScratchDir dir;
  for (const Sample& s : kSamples) {
    SCOPED_TRACE(s.file);
    JwwDocument first;
    ASSERT_TRUE(ReadJwwHeaderFile(SamplePath(s.file), first));
    const std::string out = dir.File("back.jww");
    ASSERT_TRUE(WriteJwwFile(out, first.Header.Version, first));
    JwwDocument again;
    ASSERT_TRUE(ReadJwwHeaderFile(out, again));
    EXPECT_TRUE(testing::SameHeaderAndTables(again, AsWrittenBack(first)));
    // The header part of the rewritten file equals a second rewrite byte for byte.
    const std::string out2 = dir.File("back2.jww");
    ASSERT_TRUE(WriteJwwFile(out2, again.Header.Version, again));
    EXPECT_EQ(testing::ReadText(out), testing::ReadText(out2));
  }
}

// A file of Jw_cad's own writing whose strings are all narrow and clean
// comes back byte for byte up to the end of the header.
TEST(JwwSamples, NarrowFileHeaderBytesSurvive) {
  const std::string path = SamplePath("Test2.jww");
  JwwDocument j;
  ASSERT_TRUE(ReadJwwHeaderFile(path, j));
  bool clean = true;
  for (const auto& l : j.Layers) clean = clean && IsCleanForWrite(l.Name);
  for (const auto& g : j.LayerGroups) clean = clean && IsCleanForWrite(g.Name);
  for (const auto& c : j.ExtendedColors) clean = clean && IsCleanForWrite(c.Name);
  for (const auto& t : j.ExtendedLineTypes) clean = clean && IsCleanForWrite(t.Name);
  if (!clean) GTEST_SKIP() << "names need cleaning";
  const auto header = testing::HeaderBytes(j, j.Header.Version);
  const std::string file = testing::ReadText(path);
  ASSERT_GT(file.size(), header.size());
  std::vector<uint8_t> head(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(header.size()));
  // Rows 7 and 9 are written as zeros; compare around them.
  const size_t memoEnd = 12 + 1 + j.Header.Memo.size();
  const size_t row7 = memoEnd + 8 + 16 * 148;
  for (size_t k = 0; k < 56; ++k) head[row7 + k] = 0;
  for (size_t k = 0; k < 4; ++k) head[row7 + 76 + k] = 0;
  EXPECT_EQ(head, header);
}

}  // namespace
}  // namespace tenzu
