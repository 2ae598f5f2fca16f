/*
 * Lists the wanted files of a folder and, on request, of the folders below it, without recursive
 * calls. A growing list of folders serves as the queue: each one is read, its files are sorted and
 * appended to the result, and its sub-folders join the end. Every queued folder carries its full
 * path and its path relative to the top, both ending in a separator unless the relative one is
 * empty.
 */
#include "cli/folder_walk.h"

#include <algorithm>
#include <utility>

#include "io/folder_entries.h"
#include "io/path_info.h"
#include "util/path_text.h"

namespace tenzu::cli {

bool WalkFolder(const std::string& top, const FolderWalk& walk, std::vector<FoundFile>& found, int& error) {
  std::vector<std::pair<std::string, std::string>> folders = {{WithTrailingSeparator(top), ""}};
  for (size_t k = 0; k < folders.size(); ++k) {
    // Copies: the list grows below.
    const std::string folder = folders[k].first;
    const std::string relative = folders[k].second;
    std::vector<std::string> names, subfolders;
    int listError = 0;
    const bool listed = ForEachFolderEntry(
        folder,
        [&](const FolderEntry& entry) {
          const std::string path = folder + entry.Name;
          // A kind of Missing from the listing is looked up again without following links, so that
          // a link still shows as one.
          PathKind kind = entry.Kind == PathKind::Missing ? QueryPathNoFollow(path).Kind : entry.Kind;
          if (kind == PathKind::Link) {
            kind = QueryPath(path).Kind;
            if (kind == PathKind::Folder) return true;  // never entered
          }
          if (kind == PathKind::Folder) {
            if (walk.Recursive && (!walk.Enter || walk.Enter(path))) subfolders.push_back(entry.Name);
          } else if (kind == PathKind::File && walk.Wanted(entry.Name)) {
            names.push_back(entry.Name);
          }
          return true;
        },
        &listError);
    if (!listed) {
      // Index 0 is the top folder, whose failure ends the walk.
      if (k == 0) {
        error = listError;
        return false;
      }
      if (walk.OnUnreadableSubfolder) walk.OnUnreadableSubfolder(folder, listError);
      continue;
    }
    std::sort(names.begin(), names.end());
    std::sort(subfolders.begin(), subfolders.end());
    for (const std::string& n : names) found.push_back(FoundFile{folder + n, relative + n});
    for (const std::string& d : subfolders) folders.emplace_back(folder + d + "/", relative + d + "/");
  }
  return true;
}

}  // namespace tenzu::cli
