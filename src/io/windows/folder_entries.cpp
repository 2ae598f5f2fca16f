/*
 * Lists one folder through the Win32 find calls and passes each entry except "." and ".." to a
 * callback, with its name in UTF-8, its kind and whether it is hidden.
 */
#include "io/folder_entries.h"

#include <windows.h>

#include "io/windows/wide_path.h"
#include "util/path_text.h"

namespace tenzu {

// One FolderEntry is reused for the whole listing, so `each` must copy what it wants to keep.
// Returning false from it ends the listing early, which still counts as success.
bool ForEachFolderEntry(const std::string& folder, const std::function<bool(const FolderEntry&)>& each, int* error) {
  const std::string pattern = (folder.empty() ? std::string() : WithTrailingSeparator(folder)) + "*";
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileExW(WideSystemPath(pattern).c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD e = ::GetLastError();
    if (e == ERROR_FILE_NOT_FOUND) return true;  // a drive's empty root lists nothing
    if (error) *error = static_cast<int>(e);
    return false;
  }
  FolderEntry entry;
  do {
    const wchar_t* name = found.cFileName;
    // In a do-while loop, continue goes to the condition, so the search still advances.
    if (name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'))) continue;
    entry.Name = Utf8FromWide(name);
    // dwReserved0 holds a reparse tag only when the attribute is set; other tags fall through to
    // folder or file.
    const bool link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
                      (found.dwReserved0 == IO_REPARSE_TAG_SYMLINK || found.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
    entry.Kind = link                                                  ? PathKind::Link
                 : (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::Folder
                                                                       : PathKind::File;
    entry.Hidden = name[0] == L'.' || (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN);
    if (!each(entry)) break;
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return true;
}

}  // namespace tenzu
