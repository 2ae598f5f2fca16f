// The folder tree under a search folder, read from the file system as data:
// every folder below it, hidden ones (FolderEntry::Hidden) left out, and
// symbolic links never entered, so a link loop cannot make the scan endless.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tenzu {

struct FolderNode {
  int Parent = -1;   // index of the parent node; -1 for the root
  std::string Name;  // the folder's name as the file system gives it; the root holds the whole folder
  std::string Path;  // the full path, ending with "/"
};

struct FolderTree {
  // Depth-first pre-order: the root first, each node's children right after
  // it in their sorted order. Never empty once scanned.
  std::vector<FolderNode> Nodes;
  bool Aborted = false;  // the scan was stopped; the tree holds what was read until then
};

struct FolderScanHooks {
  // Asked between folders and between the entries of one folder (not before
  // the first entry of a folder); returning true stops the scan. Once it has
  // stopped the scan it is not asked again.
  std::function<bool()> Stop;
  // Orders two folder names (bytes) among their siblings; without it the
  // byte order is used. The sort is stable.
  std::function<bool(const std::string&, const std::string&)> Less;
  // Told the number of folders found so far, after each folder is read.
  std::function<void(size_t folders)> Progress;
};

// Scans `root` (bytes, ending with "/"). Folders that cannot be read, or that
// vanish during the scan, are kept without children.
FolderTree ScanFolderTree(const std::string& root, const FolderScanHooks& hooks = {});

}  // namespace tenzu
