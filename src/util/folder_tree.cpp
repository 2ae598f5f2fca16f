#include "util/folder_tree.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <utility>

namespace tenzu {

namespace {

// Whether a directory entry is a folder. Symbolic links are not followed.
bool IsFolder(const std::string& folder, const dirent* entry) {
#ifdef _DIRENT_HAVE_D_TYPE
  if (entry->d_type == DT_DIR) return true;
  if (entry->d_type != DT_UNKNOWN) return false;
#endif
  struct stat info {};
  const std::string full = folder + entry->d_name;
  return lstat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The tree as it is read: children kept in the order the folder lists them.
struct RawNode {
  std::string Name;
  std::string Path;
  std::vector<size_t> Children;
};

class Scanner {
 public:
  explicit Scanner(const FolderScanHooks& hooks) : hooks_(hooks) {}

  bool Stopped() {
    if (!stopped_ && hooks_.Stop && hooks_.Stop()) stopped_ = true;
    return stopped_;
  }
  bool WasStopped() const { return stopped_; }

  // Reads the direct subfolders of node `index`.
  void AddSubFolders(std::vector<RawNode>& nodes, size_t index) {
    const std::string path = nodes[index].Path;
    DIR* dir = opendir(path.c_str());
    if (!dir) return;  // an unreadable or vanished folder has no children
    int entries = 0;
    while (const dirent* entry = readdir(dir)) {
      // ".", ".." and hidden entries are never listed.
      if (entry->d_name[0] == '.') continue;
      if (++entries > 1 && Stopped()) break;
      if (!IsFolder(path, entry)) continue;
      RawNode child;
      child.Name = entry->d_name;
      child.Path = path + child.Name + '/';
      nodes[index].Children.push_back(nodes.size());
      nodes.push_back(std::move(child));
    }
    closedir(dir);
  }

 private:
  const FolderScanHooks& hooks_;
  bool stopped_ = false;
};

}  // namespace

FolderTree ScanFolderTree(const std::string& root, const FolderScanHooks& hooks) {
  std::vector<RawNode> raw;
  raw.push_back({root, root, {}});
  Scanner scanner(hooks);
  scanner.AddSubFolders(raw, 0);
  // Depth-first pre-order, first child first: a folder's subfolders are read
  // right after it.
  std::vector<size_t> pending(raw[0].Children.rbegin(), raw[0].Children.rend());
  while (!pending.empty()) {
    if (scanner.Stopped()) break;  // also asked along chains of single-entry folders
    const size_t node = pending.back();
    pending.pop_back();
    scanner.AddSubFolders(raw, node);
    pending.insert(pending.end(), raw[node].Children.rbegin(), raw[node].Children.rend());
  }

  // Siblings sorted, then laid out in pre-order.
  const auto less = [&hooks](const std::string& a, const std::string& b) {
    return hooks.Less ? hooks.Less(a, b) : a < b;
  };
  FolderTree tree;
  tree.Aborted = scanner.WasStopped();
  tree.Nodes.reserve(raw.size());
  std::vector<std::pair<size_t, int>> stack{{0, -1}};  // raw node, parent in the result
  while (!stack.empty()) {
    auto [node, parent] = stack.back();
    stack.pop_back();
    const int self = static_cast<int>(tree.Nodes.size());
    tree.Nodes.push_back({parent, std::move(raw[node].Name), std::move(raw[node].Path)});
    std::vector<size_t>& children = raw[node].Children;
    std::stable_sort(children.begin(), children.end(),
                     [&](size_t a, size_t b) { return less(raw[a].Name, raw[b].Name); });
    for (auto c = children.rbegin(); c != children.rend(); ++c) stack.emplace_back(*c, self);
  }
  return tree;
}

}  // namespace tenzu
