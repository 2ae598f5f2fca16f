// The folder tree scan: what is listed (hidden folders, files and symbolic
// links are not), the order of siblings, the pre-order layout with parents
// and paths, stopping through the hook, and folders that cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "browse/folder_tree.h"
#include "support/scratchdir.h"

namespace tenzu {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;

void MakeDirs(const ScratchDir& dir, const std::vector<std::string>& subs) {
  for (const std::string& sub : subs) fs::create_directories(dir.Path() / sub);
}

// Each node as "parent-index:name", in the tree's order.
std::vector<std::string> Shape(const FolderTree& tree) {
  std::vector<std::string> out;
  for (const FolderNode& n : tree.Nodes) out.push_back(std::to_string(n.Parent) + ":" + n.Name);
  return out;
}

TEST(FolderTree, ListsFoldersInPreOrderWithParentsAndPaths) {
  ScratchDir dir;
  MakeDirs(dir, {"b/b2", "a/a1/deep", "a/.hid/inner", "c", ".git/objects", "empty"});
  dir.Write("file.txt", "text");
  dir.Write("a/a1/note.jww", "x");
  const FolderTree tree = ScanFolderTree(dir.Folder());
  EXPECT_FALSE(tree.Aborted);
  const std::string root = dir.Folder();
  EXPECT_EQ(Shape(tree),
            (std::vector<std::string>{"-1:" + root, "0:a", "1:a1", "2:deep", "0:b", "4:b2", "0:c", "0:empty"}));
  std::vector<std::string> paths;
  for (const FolderNode& n : tree.Nodes) paths.push_back(n.Path);
  EXPECT_EQ(paths, (std::vector<std::string>{root, root + "a/", root + "a/a1/", root + "a/a1/deep/", root + "b/",
                                             root + "b/b2/", root + "c/", root + "empty/"}));
}

TEST(FolderTree, SymbolicLinksAreNeverEntered) {
  // A link to the root itself and a link to a sibling: following either would
  // list folders twice, the first one without end.
  ScratchDir dir;
  MakeDirs(dir, {"a/inner", "b"});
  fs::create_directory_symlink(dir.Path(), dir.Path() / "a" / "loop");
  fs::create_directory_symlink(dir.Path() / "b", dir.Path() / "to-b");
  const FolderTree tree = ScanFolderTree(dir.Folder());
  EXPECT_EQ(Shape(tree), (std::vector<std::string>{"-1:" + dir.Folder(), "0:a", "1:inner", "0:b"}));
}

TEST(FolderTree, SiblingsFollowTheGivenOrder) {
  ScratchDir dir;
  MakeDirs(dir, {"B", "a", "C", "b", "10", "9", "x/Z", "x/y"});
  struct Case {
    const char* what;
    std::function<bool(const std::string&, const std::string&)> less;
    std::vector<std::string> top;     // the root's children in order
    std::vector<std::string> underX;  // the children of "x" in order
  };
  const std::vector<Case> cases{
      {"bytes", {}, {"10", "9", "B", "C", "a", "b", "x"}, {"Z", "y"}},
      {"reverse",
       [](const std::string& a, const std::string& b) { return a > b; },
       {"x", "b", "a", "C", "B", "9", "10"},
       {"y", "Z"}},
      {"numbers by value, before names",
       [](const std::string& a, const std::string& b) {
         const bool na = isdigit(static_cast<unsigned char>(a[0])), nb = isdigit(static_cast<unsigned char>(b[0]));
         if (na && nb) return std::stoi(a) < std::stoi(b);
         if (na != nb) return na;
         return a < b;
       },
       {"9", "10", "B", "C", "a", "b", "x"},
       {"Z", "y"}},
  };
  for (const Case& c : cases) {
    const FolderTree tree = ScanFolderTree(dir.Folder(), {.Stop = {}, .Less = c.less, .Progress = {}});
    std::vector<std::string> top, underX;
    for (const FolderNode& n : tree.Nodes) {
      if (n.Parent == 0) top.push_back(n.Name);
      if (n.Parent > 0 && tree.Nodes[static_cast<size_t>(n.Parent)].Name == "x") underX.push_back(n.Name);
    }
    EXPECT_EQ(top, c.top) << c.what;
    EXPECT_EQ(underX, c.underX) << c.what;
  }
}

TEST(FolderTree, StopIsAskedBetweenFoldersAndBetweenEntries) {
  struct Case {
    const char* what;
    std::vector<std::string> dirs;
    int stopAt;  // the hook answers true on this call (1-based)
    size_t nodes;
    int calls;
  };
  const std::vector<Case> cases{
      // One entry per folder: asked only before each folder below the root,
      // so the third call stops before x3 is read.
      {"chain", {"x1/x2/x3/x4/x5"}, 3, 4, 3},
      // Six entries in the root: asked before the second to the sixth; the
      // fourth entry sees the stop, three subfolders were read.
      {"wide", {"w0", "w1", "w2", "w3", "w4", "w5"}, 3, 4, 3},
      // Never stopped: every folder read, asked five times in the root and
      // once before each of its six (empty) subfolders.
      {"wide, never", {"w0", "w1", "w2", "w3", "w4", "w5"}, 0, 7, 11},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    MakeDirs(dir, c.dirs);
    int calls = 0;
    FolderScanHooks hooks;
    hooks.Stop = [&] { return ++calls == c.stopAt; };
    const FolderTree tree = ScanFolderTree(dir.Folder(), hooks);
    EXPECT_EQ(tree.Aborted, c.stopAt > 0) << c.what;
    EXPECT_EQ(tree.Nodes.size(), c.nodes) << c.what;
    EXPECT_EQ(calls, c.calls) << c.what;  // not asked again after the stop
    // What was read is laid out as usual: parents before their children.
    for (size_t i = 1; i < tree.Nodes.size(); ++i) EXPECT_LT(tree.Nodes[i].Parent, static_cast<int>(i)) << c.what;
  }
}

TEST(FolderTree, FoldersThatCannotBeReadHaveNoChildren) {
  ScratchDir dir;
  MakeDirs(dir, {"a/a1", "b/b1", "c/c1"});
  // "b" vanishes after the root was read, before it is read itself.
  FolderScanHooks hooks;
  hooks.Stop = [&] {
    std::error_code ec;
    fs::remove_all(dir.Path() / "b", ec);
    return false;
  };
  const FolderTree tree = ScanFolderTree(dir.Folder(), hooks);
  EXPECT_EQ(Shape(tree), (std::vector<std::string>{"-1:" + dir.Folder(), "0:a", "1:a1", "0:b", "0:c", "4:c1"}));

  // A search folder that does not exist: the root alone.
  const FolderTree gone = ScanFolderTree(dir.Folder() + "nothing/");
  EXPECT_EQ(Shape(gone), (std::vector<std::string>{"-1:" + dir.Folder() + "nothing/"}));
  EXPECT_FALSE(gone.Aborted);

  // A folder without read permission (permissions do not bind the superuser).
  if (::geteuid() == 0) return;
  ASSERT_EQ(::chmod((dir.Path() / "c").c_str(), 0), 0);
  const FolderTree locked = ScanFolderTree(dir.Folder());
  ::chmod((dir.Path() / "c").c_str(), 0755);
  EXPECT_EQ(Shape(locked), (std::vector<std::string>{"-1:" + dir.Folder(), "0:a", "1:a1", "0:c"}));
}

}  // namespace
}  // namespace tenzu
