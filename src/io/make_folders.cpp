#include "io/path_info.h"
#include "io/system_error.h"

namespace tenzu {

std::string MakeFolderWithParents(const std::string& folder) {
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.empty() || QueryPath(path).Kind == PathKind::Folder) return {};
  // Each folder from the top down; one made meanwhile by another program
  // counts as made.
  for (size_t pos = path.find('/', 1);; pos = path.find('/', pos + 1)) {
    const std::string part = path.substr(0, pos);
    if (!part.empty() && part.back() != ':' && QueryPath(part).Kind != PathKind::Folder && !MakeFolder(part)) {
      const int error = LastSystemError();
      if (QueryPath(part).Kind != PathKind::Folder) return SystemErrorText(error);
    }
    if (pos == std::string::npos) break;
  }
  return {};
}

}  // namespace tenzu
