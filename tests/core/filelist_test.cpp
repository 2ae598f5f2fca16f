// The file list: filter masks, memos chosen by extension, the folder listing
// with sizes, kinds, times and attributes, and the size padding.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <fcntl.h>
#include <time.h>

#include "convert/file_list.h"
#include "formats/jwc.h"
#include "support/scratchdir.h"

namespace tenzu {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::ScratchDir;

const std::string kSamples = TENZU_TEST_DATA "/samples/jww/";
// The memo of the sample drawing "敷地図.jww": its name in Shift-JIS, then a line break.
const std::string kSiteMemo = "\x95\x7e\x92\x6e\x90\x7d";

std::string Pad(std::string s, size_t n, char fill = '\0') {
  s.resize(n, fill);
  return s;
}

// A JWC header of `length` bytes (800 for a whole one), memo fields NUL-padded.
std::string JwcBytes(const std::string& memo1, const std::string& memo2, bool signature = true,
                     size_t length = 800) {
  std::string id = signature ? std::string(kJwcSignature) : std::string("no signature here");
  std::string block0 = Pad(Pad(id, 40, '.') + Pad(memo1, 32) + Pad(memo2, 32), 200, ' ');
  return Pad(block0 + Pad("1,2,3", 200) + Pad("4,5", 200) + Pad("6000:0000", 200), length);
}

std::string JwkBytes(const std::string& memo1, const std::string& memo2, size_t length = 400) {
  std::string block0 = Pad(Pad("jw_cad(c)sym", 40, '.') + Pad(memo1, 32) + Pad(memo2, 32), 200, ' ');
  return Pad(block0 + Pad("1,2,3,4,5,6,7,8,9", 200), length);
}

TEST(FileFilter, MasksMatchWithoutRegardToCase) {
  EXPECT_STREQ(FilterMask(0), "*.*");
  EXPECT_STREQ(FilterMask(1), "*.jw?");
  EXPECT_STREQ(FilterMask(2), "*.jww");
  EXPECT_STREQ(FilterMask(3), "*.jws");
  EXPECT_STREQ(FilterMask(-1), "*.*");
  EXPECT_STREQ(FilterMask(4), "*.*");

  struct Case {
    const char* name;
    bool all, jwAny, jww, jws;
  } cases[] = {
      {"plan.jww", true, true, true, false},
      {"PLAN.JWW", true, true, true, false},
      {"Plan.Jws", true, true, false, true},
      {"a.jwc", true, true, false, false},
      {"a.JWK", true, true, false, false},
      {"a.jw$", true, true, false, false},
      {"a.jw", true, true, false, false},  // "?" may stand for nothing at the end of a name
      {"a.jwwx", true, false, false, false},
      {"a.jww.bak", true, false, false, false},
      {"x.y.jws", true, true, false, true},
      {".jww", true, true, true, false},
      {"readme", true, false, false, false},
      {"a.txt", true, false, false, false},
      {"jww", true, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesFilter(c.name, 0), c.all) << c.name;
    EXPECT_EQ(MatchesFilter(c.name, 1), c.jwAny) << c.name;
    EXPECT_EQ(MatchesFilter(c.name, 2), c.jww) << c.name;
    EXPECT_EQ(MatchesFilter(c.name, 3), c.jws) << c.name;
    EXPECT_EQ(MatchesFilter(c.name, -1), c.all) << c.name;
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
  const std::string longSite = site.substr(0, 12) + std::string("\xFF\x28\x23", 3) + longMemo +
                               site.substr(13 + static_cast<uint8_t>(site[12]));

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

TEST(FolderRows, ListsRegularVisibleFilesWithTheirColumns) {
  ScratchDir dir;
  const std::string site = ReadText(kSamples + "\xe6\x95\xb7\xe5\x9c\xb0\xe5\x9b\xb3.jww");
  dir.Write("a.jww", site);
  dir.Write("b.JWS", std::string(1234, 'x'));
  dir.Write("c.jwc", JwcBytes("c memo", ""));
  dir.Write("d.jwk", JwkBytes("d", "memo"));
  dir.Write("e.BAK", site);
  dir.Write("f.bk2", JwcBytes("f", ""));
  dir.Write("README", "");
  dir.Write(".hidden.jww", site);
  fs::create_directory(dir.Path() / "sub.jww");
  fs::create_symlink(dir.Path() / "a.jww", dir.Path() / "link.jww");
  fs::create_symlink(dir.Path() / "gone", dir.Path() / "broken.jww");

  // Modification time 2021-03-04 05:06:07 local: shown with even seconds.
  struct tm local {};
  local.tm_year = 121, local.tm_mon = 2, local.tm_mday = 4;
  local.tm_hour = 5, local.tm_min = 6, local.tm_sec = 7, local.tm_isdst = -1;
  const struct timespec times[2] = {{mktime(&local), 0}, {mktime(&local), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, dir.File("b.JWS").c_str(), times, 0), 0);
  ASSERT_EQ(chmod(dir.File("b.JWS").c_str(), 0444), 0);

  std::vector<FileRow> rows;
  ASSERT_TRUE(ListFolderRows(dir.Folder(), 0, rows));

  // The file system's order: that of the folder's own enumeration.
  std::vector<std::string> expectedOrder;
  for (const auto& e : fs::directory_iterator(dir.Path())) {
    const std::string n = e.path().filename().string();
    if (n[0] != '.' && n != "sub.jww" && n != "broken.jww") expectedOrder.push_back(n);
  }
  std::vector<std::string> names;
  for (const auto& r : rows) names.push_back(r.Name);
  EXPECT_EQ(names, expectedOrder);
  ASSERT_EQ(rows.size(), 8u);

  for (const FileRow& r : rows) {
    SCOPED_TRACE(r.Name);
    EXPECT_EQ(r.Size, static_cast<int64_t>(fs::file_size(dir.Path() / r.Name)));
    ASSERT_EQ(r.Time.size(), 19u);
    EXPECT_EQ(r.Time[4], '/');
    EXPECT_EQ(r.Time[13], ':');
    EXPECT_EQ((r.Time[18] - '0') % 2, 0);
    if (r.Name == "a.jww" || r.Name == "link.jww" || r.Name == "e.BAK") {
      EXPECT_EQ(r.Memo, kSiteMemo);
      EXPECT_EQ(r.Kind, r.Name == "e.BAK" ? ".BAK" : ".JWW");
      EXPECT_EQ(r.Attr, "");
    } else if (r.Name == "b.JWS") {
      EXPECT_EQ(r.Size, 1234);
      EXPECT_EQ(r.Kind, ".JWS");
      EXPECT_EQ(r.Memo, "");
      EXPECT_EQ(r.Time, "2021/03/04 05:06:06");
      EXPECT_EQ(r.Attr, "R ");
    } else if (r.Name == "c.jwc") {
      EXPECT_EQ(r.Memo, "c memo ");
      EXPECT_EQ(r.Kind, ".JWC");
    } else if (r.Name == "d.jwk") {
      EXPECT_EQ(r.Memo, "d memo");
    } else if (r.Name == "f.bk2") {
      EXPECT_EQ(r.Memo, "f ");
      EXPECT_EQ(r.Kind, ".BK2");
    } else if (r.Name == "README") {
      EXPECT_EQ(r.Kind, "");
      EXPECT_EQ(r.Size, 0);
    }
  }

  // The filters, and a folder given without its trailing separator.
  auto listed = [&](int filter) {
    std::vector<FileRow> got;
    EXPECT_TRUE(ListFolderRows(dir.Path().string(), filter, got));
    std::set<std::string> set;
    for (const auto& r : got) set.insert(r.Name);
    return set;
  };
  EXPECT_EQ(listed(1), (std::set<std::string>{"a.jww", "b.JWS", "c.jwc", "d.jwk", "link.jww"}));
  EXPECT_EQ(listed(2), (std::set<std::string>{"a.jww", "link.jww"}));
  EXPECT_EQ(listed(3), (std::set<std::string>{"b.JWS"}));
  EXPECT_EQ(listed(9).size(), 8u);
}

TEST(FolderRows, EscStopsBeforeTheNextFileAndAMissingFolderListsNothing) {
  ScratchDir dir;
  for (int i = 0; i < 6; ++i) dir.Write(std::string("f").append(std::to_string(i)).append(".jww"), "x");
  dir.Write("skip.txt", "x");

  int polls = 0;
  std::vector<FileRow> rows;
  EXPECT_FALSE(ListFolderRows(dir.Folder(), 2, rows, [&] { return ++polls > 3; }));
  EXPECT_EQ(rows.size(), 3u);  // the rows before Esc stay
  EXPECT_EQ(polls, 4);         // one poll per listed file, none for files the mask skips

  polls = 0;
  EXPECT_TRUE(ListFolderRows(dir.Folder(), 2, rows, [&] { return ++polls > 99; }));
  EXPECT_EQ(rows.size(), 6u);
  EXPECT_EQ(polls, 6);

  rows.assign(2, FileRow{});
  EXPECT_TRUE(ListFolderRows(dir.File("vanished") + "/", 0, rows));
  EXPECT_TRUE(rows.empty());
}

TEST(SizeColumn, PaddedToTheDigitWidth) {
  struct Case {
    int64_t size;
    int width;
    const char* text;
  } cases[] = {
      {5, 3, "  5"}, {123, 3, "123"}, {12345, 3, "12345"}, {0, 8, "       0"},
      {-1, 4, "  -1"}, {42, 0, "42"}, {42, -3, "42"}, {4294967296LL, 9, "4294967296"},
  };
  for (const Case& c : cases) EXPECT_EQ(PadSize(c.size, c.width), c.text) << c.size << "/" << c.width;
}

}  // namespace
}  // namespace tenzu
