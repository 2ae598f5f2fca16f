// What a drop on the main window asks for, from the dropped local paths.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tenzu {

struct DropRequest {
  enum class Kind { Nothing, SearchFolder, SelectFiles } What = Kind::Nothing;
  std::string Folder;              // bytes, ending with "/"
  std::vector<std::string> Names;  // SelectFiles: the JW files' names in Folder
};

// One folder dropped becomes the search folder. Dropped JW files (".jww",
// ".jws", ".jwc", ".jwk" in any letter case) are selected in their folder's
// list, so a drawing opened with the program is shown; files of other kinds
// are passed over, and of files from several folders only those in the first
// file's folder count. Anything else asks for nothing.
DropRequest ReadDrop(const std::vector<std::string>& paths,
                     const std::function<bool(const std::string& path)>& isFolder);

}  // namespace tenzu
