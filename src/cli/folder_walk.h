// The files of a source folder, as `convert` and `export` take them: each
// folder's wanted files sorted by name, then (with `recursive`) its
// sub-folders in name order, breadth first. Folders reached through symbolic
// links are never entered (a link can make a loop); links to files count as
// files.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tenzu::cli {

struct FoundFile {
  std::string Path;      // the folder's path + its name
  std::string Relative;  // its name under the top folder: "" or "sub/sub/", then the name
};

struct FolderWalk {
  bool Recursive = false;
  std::function<bool(const std::string& name)> Wanted;  // which files are taken
  std::function<bool(const std::string& path)> Enter;   // which sub-folders are entered (all when empty)
  std::function<void(const std::string& folder, int error)> OnUnreadableSubfolder;
};

// False, with the system's error number in `error`, when `top` itself cannot
// be read; a sub-folder that cannot be read is told to OnUnreadableSubfolder
// and the walk goes on.
bool WalkFolder(const std::string& top, const FolderWalk& walk, std::vector<FoundFile>& found, int& error);

}  // namespace tenzu::cli
