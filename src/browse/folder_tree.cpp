#include "browse/folder_tree.h"

#include <algorithm>
#include <utility>

#include "io/folder_entries.h"
#include "io/path_info.h"

namespace tenzu {

namespace {

// Whether a folder entry is a folder. Links are not followed.
bool IsFolder(const std::string& folder, const FolderEntry& entry) {
  if (entry.Kind != PathKind::Missing) return entry.Kind == PathKind::Folder;
  return QueryPathNoFollow(folder + entry.Name).Kind == PathKind::Folder;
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
    if (path.empty()) return;
    int entries = 0;
    // An unreadable or vanished folder has no children.
    ForEachFolderEntry(path, [&](const FolderEntry& entry) {
      // Hidden entries are never listed.
      if (entry.Hidden) return true;
      if (++entries > 1 && Stopped()) return false;
      if (!IsFolder(path, entry)) return true;
      RawNode child;
      child.Name = entry.Name;
      child.Path = path + child.Name + '/';
      nodes[index].Children.push_back(nodes.size());
      nodes.push_back(std::move(child));
      return true;
    });
    if (hooks_.Progress) hooks_.Progress(nodes.size());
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
