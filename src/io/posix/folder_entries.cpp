/*
 * Walks a folder with opendir and readdir and hands each entry to the callback, its kind taken
 * from the listing alone, with no further query per entry.
 */
#include "io/folder_entries.h"

#include <dirent.h>

#include <cerrno>

namespace tenzu {
namespace {

// The kind the listing tells, where the file system fills it in.
PathKind KindOf(const dirent* entry) {
#ifdef _DIRENT_HAVE_D_TYPE
  switch (entry->d_type) {
    case DT_UNKNOWN: return PathKind::Missing;
    case DT_REG: return PathKind::File;
    case DT_DIR: return PathKind::Folder;
    case DT_LNK: return PathKind::Link;
    default: return PathKind::Other;
  }
#else
  (void)entry;
  return PathKind::Missing;
#endif
}

}  // namespace

bool ForEachFolderEntry(const std::string& folder, const std::function<bool(const FolderEntry&)>& each, int* error) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) {
    if (error) *error = errno;
    return false;
  }
  // One object serves every call, so a callback that keeps an entry must copy it.
  FolderEntry e;
  while (const dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    e.Name = name;
    e.Kind = KindOf(entry);
    e.Hidden = name[0] == '.';
    // A stop asked for by the callback still counts as success.
    if (!each(e)) break;
  }
  ::closedir(dir);
  return true;
}

}  // namespace tenzu
