// The entries of one folder, in the file system's order, as the system
// lists them. One implementation per platform.
#pragma once

#include <functional>
#include <string>

#include "io/path_info.h"

namespace tenzu {

struct FolderEntry {
  std::string Name;  // as the file system gives it (UTF-8 on Windows)
  // The entry itself, a link not followed; Missing when the listing does
  // not tell (ask QueryPathNoFollow).
  PathKind Kind = PathKind::Missing;
  // Hidden by the system's convention: a name starting with "." everywhere,
  // and on Windows also the hidden attribute (set by Explorer's "hidden"
  // check box, and on the system's own folders).
  bool Hidden = false;
};

// Calls `each` for every entry of `folder` but "." and "..", until it
// returns false. False when the folder cannot be read; `error` (when given)
// then holds the system's error number.
bool ForEachFolderEntry(const std::string& folder, const std::function<bool(const FolderEntry&)>& each,
                        int* error = nullptr);

}  // namespace tenzu
