// Folders as Windows has them: paths longer than the classic 260 characters
// are converted into, listed and scanned like any other, and folders with
// the hidden attribute stay out of the folder tree as dot-folders do. Runs
// on Windows (and under Wine).
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "browse/file_list.h"
#include "browse/folder_tree.h"
#include "convert/batch_plan.h"
#include "convert/batch_run.h"
#include "formats/jww.h"
#include "io/path_info.h"
#include "io/windows/wide_path.h"
#include "support/append.h"
#include "support/jws_writer.h"
#include "support/scratchdir.h"

namespace tenzu {
namespace {

namespace fs = std::filesystem;
using testing::FsPath;
using testing::ScratchDir;

std::vector<uint8_t> OneLineJws() {
  JwsDocument d;
  d.Signature = "JwsData";
  d.Version = 420;
  d.LayerGroups.resize(16);
  for (auto& g : d.LayerGroups) g.Scale = 1.0;
  Line s;
  s.PenStyle = 1;
  s.PenColor = 2;
  s.EndX = 10;
  testing::Append(d, s);
  return testing::WriteJws(d);
}

// Removes a folder whose paths may pass the classic limit: in the "\\?\"
// form, which the system takes at any length.
void RemoveLongTree(const std::string& folder) {
  std::wstring wide = fs::absolute(FsPath(folder)).make_preferred().wstring();
  std::error_code ignored;
  fs::remove_all(fs::path(L"\\\\?\\" + wide), ignored);
}

// Wine takes long paths in any form, so the conversion below is what shows
// that Windows, which does not, is given the form it takes.
TEST(LongPaths, AreGivenTheFormWithoutALimit) {
  const std::string name(100, 'x');
  struct Case {
    std::string path;
    std::wstring expected;  // empty: as WideFromUtf8 gives it
  };
  const std::wstring longName(name.begin(), name.end());
  const Case cases[] = {
      {"C:/short/図面.jww", L""},
      {"C:/a/" + name + "/" + name + "/../" + name + "/図面.jww",
       LR"(\\?\C:\a\)" + longName + L"\\" + longName + L"\\図面.jww"},
      {"//server/share/" + name + "/" + name + "/" + name,
       LR"(\\?\UNC\server\share\)" + longName + L"\\" + longName + L"\\" + longName},
      {R"(\\?\C:\)" + name + "\\" + name + "\\" + name, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(WideSystemPath(c.path), c.expected.empty() ? WideFromUtf8(c.path) : c.expected);
  }
}

TEST(LongPaths, ConvertListAndScanPastTheClassicLimit) {
  ScratchDir dir;
  // Five folders of 60 characters below the scratch folder: over 300 in all.
  std::string deep = dir.Folder();
  for (char c = 'a'; c < 'f'; ++c) {
    deep += std::string(60, c) + "/";
    ASSERT_TRUE(MakeFolder(deep)) << deep.size() << " characters";
  }
  ASSERT_GT(deep.size(), 300u);
  dir.Write("部品.jws", OneLineJws());

  const BatchPlan plan = PlanBatch(dir.Folder(), {"部品.jws"}, deep);
  ASSERT_EQ(plan.Items.size(), 1u);
  const BatchResult result = RunBatch(plan.Items, {}, 1);
  EXPECT_EQ(result.Outcomes[0].Result, ConvertResult::Converted) << result.Outcomes[0].Reason;
  EXPECT_TRUE(IsJwwFile(deep + "部品.jww"));

  std::vector<FileRow> rows;
  ASSERT_TRUE(ListFolderRows(deep, FileFilter::All, rows));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Name, "部品.jww");
  EXPECT_GT(rows[0].Size, 0);

  const FolderTree tree = ScanFolderTree(dir.Folder());
  ASSERT_EQ(tree.Nodes.size(), 6u);
  EXPECT_EQ(tree.Nodes.back().Path, deep);

  RemoveLongTree(dir.Folder() + std::string(60, 'a'));
}

TEST(HiddenFolders, AreLeftOutOfTheTreeLikeDotFolders) {
  ScratchDir dir;
  for (const char* name : {"図面", "隠し", ".git", "部品"}) ASSERT_TRUE(MakeFolder(dir.Folder() + name)) << name;
  ASSERT_TRUE(::SetFileAttributesW(FsPath(dir.Folder() + "隠し").wstring().c_str(), FILE_ATTRIBUTE_HIDDEN));
  // A hidden folder's children are not reached either.
  ASSERT_TRUE(MakeFolder(dir.Folder() + "隠し/中"));

  const FolderTree tree = ScanFolderTree(dir.Folder());
  std::vector<std::string> names;
  for (size_t i = 1; i < tree.Nodes.size(); ++i) names.push_back(tree.Nodes[i].Name);
  EXPECT_EQ(names, (std::vector<std::string>{"図面", "部品"}));

  // Files keep being listed by name alone: a hidden file is still a file of
  // the folder (a conversion must not pass it over unseen).
  dir.Write("部品/見えない.jws", OneLineJws());
  ASSERT_TRUE(
      ::SetFileAttributesW(FsPath(dir.Folder() + "部品/見えない.jws").wstring().c_str(), FILE_ATTRIBUTE_HIDDEN));
  std::vector<FileRow> rows;
  ASSERT_TRUE(ListFolderRows(dir.Folder() + "部品/", FileFilter::All, rows));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Name, "見えない.jws");
}

}  // namespace
}  // namespace tenzu
