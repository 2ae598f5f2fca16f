// The file list: filter masks, memos chosen by extension, the folder listing
// with sizes, kinds, times and attributes, and the size padding.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "browse/file_list.h"
#include "browse/row_text.h"
#include "formats/jwc.h"
#include "support/list_fixtures.h"
#include "support/scratchdir.h"

namespace tenzu {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::ScratchDir;

using testing::JwcBytes;
using testing::JwkBytes;
using testing::kSamples;
using testing::kSiteMemo;
using testing::Pad;

TEST(FileFilter, MasksMatchWithoutRegardToCase) {
  EXPECT_STREQ(FilterMask(FileFilter::All), "*.*");
  EXPECT_STREQ(FilterMask(FileFilter::JwAny), "*.jw?");
  EXPECT_STREQ(FilterMask(FileFilter::Jww), "*.jww");
  EXPECT_STREQ(FilterMask(FileFilter::Jws), "*.jws");

  struct Case {
    const char* name;
    bool all, jwAny, jww, jws;
  } cases[] = {
      {"plan.jww", true, true, true, false}, {"PLAN.JWW", true, true, true, false},
      {"Plan.Jws", true, true, false, true}, {"a.jwc", true, true, false, false},
      {"a.JWK", true, true, false, false},   {"a.jw$", true, true, false, false},
      {"a.jw", true, true, false, false},  // "?" may stand for nothing at the end of a name
      {"a.jwwx", true, false, false, false}, {"a.jww.bak", true, false, false, false},
      {"x.y.jws", true, true, false, true},  {".jww", true, true, true, false},
      {"readme", true, false, false, false}, {"a.txt", true, false, false, false},
      {"jww", true, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesFilter(c.name, FileFilter::All), c.all) << c.name;
    EXPECT_EQ(MatchesFilter(c.name, FileFilter::JwAny), c.jwAny) << c.name;
    EXPECT_EQ(MatchesFilter(c.name, FileFilter::Jww), c.jww) << c.name;
    EXPECT_EQ(MatchesFilter(c.name, FileFilter::Jws), c.jws) << c.name;
  }
}

TEST(FileMemo, ChosenByExtensionAndSniffedForBackups) {
  ScratchDir dir;
  const std::string site = ReadText(kSamples + "\xe6\x95\xb7\xe5\x9c\xb0\xe5\x9b\xb3.jww");
  ASSERT_EQ(site.substr(0, 8), "JwwData.");
  const std::string jwc = JwcBytes("AB\tC", "\x82\xa0 z");
  const std::string jwcMemo = "ABC \x82\xa0 z";  // control bytes dropped, blanks kept
  const std::string jwkMemo = "\x89\x9f\x93\xfc x";
  const std::string other = Pad("neither kind of header", 2000, 'q');
  // The same drawing with a memo of 9,000 bytes: its header runs past the
  // first 8 KiB of the file.
  ASSERT_LT(static_cast<uint8_t>(site[12]), 0xFF);
  const std::string longMemo(9000, 'm');
  const std::string longSite =
      site.substr(0, 12) + std::string("\xFF\x28\x23", 3) + longMemo + site.substr(13 + static_cast<uint8_t>(site[12]));

  struct Case {
    const char* name;
    std::string bytes;
    std::string memo;
  } cases[] = {
      {"a.jwc", jwc, jwcMemo},
      {"A.JWC", jwc, jwcMemo},
      {"short.jwc", jwc.substr(0, 799), ""},
      {"nosig.jwc", JwcBytes("memo", "two", false), "memo two"},
      {"k.jwk", JwkBytes("\x89\x9f\x93\xfc", "x"), jwkMemo},
      {"short.jwk", JwkBytes("m", "n", 399), ""},
      {"a.jww", site, kSiteMemo},  // the memo's line break is dropped
      {"a.JW$", site, kSiteMemo},
      {"x.bk2", jwc, jwcMemo},
      {"y.bk2", site, kSiteMemo},
      {"z.bk2", other, ""},
      {"plan.BAK", site, kSiteMemo},
      {"q.bak", jwc, jwcMemo},
      {"w.BKX", site, kSiteMemo},
      {"v.bk", site, kSiteMemo},
      {"u.bkup", site, kSiteMemo},
      {"sigonly.bak", jwc.substr(0, 500), ""},  // a JWC backup too short: no JWW try
      {"long.jww", longSite, longMemo},
      {"long.bak", longSite, longMemo},
      {"longcut.bak", longSite.substr(0, 8192), ""},
      {"longcut2.bak", longSite.substr(0, 6000), ""},
      {"plan.jws", site, ""},
      {"plan.txt", site, ""},
      {"jwc-as.jww", jwc, ""},
      {"noext", site, ""},
      {"t.ba", site, ""},
  };
  for (const Case& c : cases) {
    const std::string path = dir.Write(c.name, c.bytes);
    EXPECT_EQ(GetFileMemo(path), c.memo) << c.name;
  }
  EXPECT_EQ(GetFileMemo(dir.File("missing.jww")), "");
  EXPECT_EQ(GetFileMemo(dir.File("missing.bak")), "");
}

// The form `tenzu-cli list` shows escaped: control bytes stay wherever they
// are inside a memo; only a final line break and the NUL filling of the JWC
// and JWK memo fields go. The window's form drops them all.
TEST(FileMemo, KeptFormKeepsControlsInsideTheMemo) {
  ScratchDir dir;
  const std::string site = ReadText(kSamples + "\xe6\x95\xb7\xe5\x9c\xb0\xe5\x9b\xb3.jww");
  ASSERT_EQ(static_cast<uint8_t>(site[12]), kSiteMemo.size() + 2);  // the memo and its CR LF
  const auto withMemo = [&](const std::string& memo) {
    return site.substr(0, 12) + static_cast<char>(memo.size()) + memo + site.substr(13 + kSiteMemo.size() + 2);
  };
  struct Case {
    const char* name;
    std::string bytes;
    std::string kept, cleaned;
  } cases[] = {
      {"site.jww", site, kSiteMemo, kSiteMemo},
      {"esc.jww", withMemo("\x1b[2J\x7f\x07\r\n"), "\x1b[2J\x7f\x07", "[2J\x7f"},
      {"lines.jww", withMemo("one\r\ntwo\tx\r\n\r\n"), "one\r\ntwo\tx", "onetwox"},
      {"esc.bak", withMemo("\x1b]0;t\x07\r\n"), "\x1b]0;t\x07", "]0;t"},
      {"tab.jwc", JwcBytes("AB\tC", "\x82\xa0 z"), "AB\tC \x82\xa0 z", "ABC \x82\xa0 z"},
      {"zero.jwc", JwcBytes(std::string("a\0b", 3), "\x1b"), std::string("a\0b \x1b", 5), "ab "},
      {"bell.jwk", JwkBytes("\x07x", "y\r\n"), "\x07x y", "x y"},
      {"mid.jwk", JwkBytes("a\r\nb", "c"), "a\r\nb c", "ab c"},
  };
  for (const Case& c : cases) {
    const std::string path = dir.Write(c.name, c.bytes);
    EXPECT_EQ(GetFileMemo(path, MemoForm::Kept), c.kept) << c.name;
    EXPECT_EQ(GetFileMemo(path), c.cleaned) << c.name;
  }
  std::vector<FileRow> rows;
  ASSERT_TRUE(ListFolderRows(dir.Folder(), FileFilter::Jww, rows, {}, MemoForm::Kept));
  std::set<std::string> memos;
  for (const FileRow& r : rows) memos.insert(r.Memo);
  EXPECT_EQ(memos, (std::set<std::string>{kSiteMemo, "\x1b[2J\x7f\x07", "one\r\ntwo\tx"}));
}

TEST(FolderRows, EscStopsBeforeTheNextFileAndAMissingFolderListsNothing) {
  ScratchDir dir;
  for (int i = 0; i < 6; ++i) dir.Write(std::string("f").append(std::to_string(i)).append(".jww"), "x");
  dir.Write("skip.txt", "x");

  int polls = 0;
  std::vector<FileRow> rows;
  EXPECT_FALSE(ListFolderRows(dir.Folder(), FileFilter::Jww, rows, [&] { return ++polls > 3; }));
  EXPECT_EQ(rows.size(), 3u);  // the rows before Esc stay
  EXPECT_EQ(polls, 4);         // one poll per listed file, none for files the mask skips

  polls = 0;
  EXPECT_TRUE(ListFolderRows(dir.Folder(), FileFilter::Jww, rows, [&] { return ++polls > 99; }));
  EXPECT_EQ(rows.size(), 6u);
  EXPECT_EQ(polls, 6);

  rows.assign(2, FileRow{});
  EXPECT_TRUE(ListFolderRows(dir.File("vanished") + "/", FileFilter::All, rows));
  EXPECT_TRUE(rows.empty());
}

TEST(SizeColumn, PaddedToTheDigitWidth) {
  struct Case {
    int64_t size;
    int width;
    const char* text;
  } cases[] = {
      {5, 3, "  5"},   {123, 3, "123"}, {12345, 3, "12345"}, {0, 8, "       0"},
      {-1, 4, "  -1"}, {42, 0, "42"},   {42, -3, "42"},      {4294967296LL, 9, "4294967296"},
  };
  for (const Case& c : cases) EXPECT_EQ(PadSize(c.size, c.width), c.text) << c.size << "/" << c.width;
}

}  // namespace
}  // namespace tenzu
