// The folder listing with every kind of entry a POSIX folder can hold:
// symbolic links (followed, a broken one left out), a file without write
// permission and a chosen modification time.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include "browse/file_list.h"
#include "browse/row_text.h"
#include "support/list_fixtures.h"
#include "support/scratchdir.h"

namespace tenzu {
namespace {

namespace fs = std::filesystem;
using testing::JwcBytes;
using testing::JwkBytes;
using testing::kSamples;
using testing::kSiteMemo;
using testing::ReadText;
using testing::ScratchDir;

// One scratch folder holds the whole mix of entries. It is listed once without a filter, checked
// first for order and then row by row, and listed again per filter. Eight rows remain: seven
// regular files and the link to a.jww.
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
  // The folder carries a drawing's extension, so a listing that went by name alone would let it
  // in.
  fs::create_directory(dir.Path() / "sub.jww");
  fs::create_symlink(dir.Path() / "a.jww", dir.Path() / "link.jww");
  fs::create_symlink(dir.Path() / "gone", dir.Path() / "broken.jww");

  // Modification time 2021-03-04 05:06:07 local: shown with even seconds.
  struct tm local {};
  // tm_year counts from 1900 and tm_mon from 0, so 121 and 2 give March 2021. A tm_isdst of -1
  // leaves it to mktime to find out whether summer time applied.
  local.tm_year = 121, local.tm_mon = 2, local.tm_mday = 4;
  local.tm_hour = 5, local.tm_min = 6, local.tm_sec = 7, local.tm_isdst = -1;
  const struct timespec times[2] = {{mktime(&local), 0}, {mktime(&local), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, dir.File("b.JWS").c_str(), times, 0), 0);
  ASSERT_EQ(chmod(dir.File("b.JWS").c_str(), 0444), 0);

  std::vector<FileRow> rows;
  ASSERT_TRUE(ListFolderRows(dir.Folder(), FileFilter::All, rows));

  // The file system's order: that of the folder's own enumeration.
  std::vector<std::string> expectedOrder;
  for (const auto& e : fs::directory_iterator(dir.Path())) {
    const std::string n = e.path().filename().string();
    // This rule mirrors the listing's: dot names, the folder and the dangling link drop out, while
    // link.jww stays.
    if (n[0] != '.' && n != "sub.jww" && n != "broken.jww") expectedOrder.push_back(n);
  }
  std::vector<std::string> names;
  for (const auto& r : rows) names.push_back(r.Name);
  EXPECT_EQ(names, expectedOrder);
  ASSERT_EQ(rows.size(), 8u);

  for (const FileRow& r : rows) {
    SCOPED_TRACE(r.Name);
    const std::string shownTime = TimeText(r.ModifiedTime);
    // file_size follows links, so link.jww must show the size of a.jww and not that of the link
    // itself.
    EXPECT_EQ(r.Size, static_cast<int64_t>(fs::file_size(dir.Path() / r.Name)));
    // An ASSERT, because the character checks below index up to position 18.
    ASSERT_EQ(shownTime.size(), 19u);
    EXPECT_EQ(shownTime[4], '/');
    EXPECT_EQ(shownTime[13], ':');
    EXPECT_EQ((shownTime[18] - '0') % 2, 0);
    // e.BAK holds the same bytes as a.jww, so the same memo must come out despite the other
    // extension.
    if (r.Name == "a.jww" || r.Name == "link.jww" || r.Name == "e.BAK") {
      EXPECT_EQ(r.Memo, kSiteMemo);
      EXPECT_EQ(r.Extension, r.Name == "e.BAK" ? ".BAK" : ".JWW");
      EXPECT_EQ(AttributeText(r.Attributes), "");
    } else if (r.Name == "b.JWS") {
      EXPECT_EQ(r.Size, 1234);
      EXPECT_EQ(r.Extension, ".JWS");
      EXPECT_EQ(r.Memo, "");
      // The odd second 7 set above comes out as 6.
      EXPECT_EQ(shownTime, "2021/03/04 05:06:06");
      EXPECT_EQ(AttributeText(r.Attributes), "R ");
    } else if (r.Name == "c.jwc") {
      EXPECT_EQ(r.Memo, "c memo ");
      EXPECT_EQ(r.Extension, ".JWC");
    } else if (r.Name == "d.jwk") {
      EXPECT_EQ(r.Memo, "d memo");
    } else if (r.Name == "f.bk2") {
      EXPECT_EQ(r.Memo, "f ");
      EXPECT_EQ(r.Extension, ".BK2");
    } else if (r.Name == "README") {
      EXPECT_EQ(r.Extension, "");
      EXPECT_EQ(r.Size, 0);
    }
  }

  // The filters, and a folder given without its trailing separator.
  auto listed = [&](FileFilter filter) {
    std::vector<FileRow> got;
    // EXPECT and not ASSERT: the lambda returns a value, and a fatal assertion can only be used in
    // a function returning void.
    EXPECT_TRUE(ListFolderRows(dir.Path().string(), filter, got));
    std::set<std::string> set;
    // The set drops the order, which was checked above, and leaves membership to compare.
    for (const auto& r : got) set.insert(r.Name);
    return set;
  };
  // The backups e.BAK and f.bk2 are left out here, and b.JWS shows that the extension's letter
  // case does not matter.
  EXPECT_EQ(listed(FileFilter::JwAny), (std::set<std::string>{"a.jww", "b.JWS", "c.jwc", "d.jwk", "link.jww"}));
  EXPECT_EQ(listed(FileFilter::Jww), (std::set<std::string>{"a.jww", "link.jww"}));
  EXPECT_EQ(listed(FileFilter::Jws), (std::set<std::string>{"b.JWS"}));
  EXPECT_EQ(listed(FileFilter::All).size(), 8u);
}

}  // namespace
}  // namespace tenzu
