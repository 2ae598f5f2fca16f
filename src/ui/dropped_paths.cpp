/*
 * Sorts a drop into one of three requests. A single folder is settled first; otherwise one pass
 * over the paths gathers file names, and What leaves Nothing only if a name was kept.
 */
#include "ui/dropped_paths.h"

#include "browse/file_list.h"

namespace tenzu {

namespace {
// The file list's "*.jw?" filter: every JW drawing and figure kind.
std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

DropRequest ReadDrop(const std::vector<std::string>& paths,
                     const std::function<bool(const std::string& path)>& isFolder) {
  DropRequest request;
  if (paths.size() == 1 && isFolder(paths.front())) {
    request.What = DropRequest::Kind::SearchFolder;
    request.Folder = WithSlash(paths.front());
    return request;
  }
  for (const std::string& path : paths) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || !MatchesFilter(path.substr(slash + 1), FileFilter::JwAny) || isFolder(path))
      continue;
    const std::string folder = path.substr(0, slash + 1);
    // Names is still empty until a file is accepted, so that file sets the folder, not the first
    // path: "/a/x.txt", "/b/p.jww", "/a/q.jww" give "/b/" with p.jww alone.
    if (request.Names.empty()) request.Folder = folder;
    if (folder != request.Folder) continue;
    request.Names.push_back(path.substr(slash + 1));
  }
  if (!request.Names.empty()) request.What = DropRequest::Kind::SelectFiles;
  return request;
}

}  // namespace tenzu
