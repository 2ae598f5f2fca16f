/*
 * Answers questions about a path through Win32 calls: what kind of thing it names, its size and
 * time, its identity, its resolved form. QueryPath, FileIdOf and ResolvedPath share OpenForQuery
 * and so describe a link's target, while QueryPathNoFollow asks by name and describes the entry
 * itself. Both queries build their result in FromAttributes, or in Missing on failure. Failures
 * are returned as values: an error code, false or an empty string.
 */
#include "io/path_info.h"

#include <windows.h>

#include "io/windows/wide_path.h"

namespace tenzu {
namespace {

// Seconds since 1970-01-01 UTC of a FILETIME (100 ns steps since 1601).
int64_t UnixSeconds(const FILETIME& t) {
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  const int64_t ticks = static_cast<int64_t>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
  return (ticks - 116444736000000000LL) / 10000000LL;
}

PathInfo FromAttributes(DWORD attributes, DWORD sizeHigh, DWORD sizeLow, const FILETIME& written, bool link) {
  PathInfo info;
  // The link test comes first because a junction or a folder link carries the directory attribute
  // too.
  info.Kind = link                                      ? PathKind::Link
              : (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::Folder
              : (attributes & FILE_ATTRIBUTE_DEVICE)    ? PathKind::Other
                                                        : PathKind::File;
  info.Size = (static_cast<uint64_t>(sizeHigh) << 32) | sizeLow;
  info.ModifiedTime = UnixSeconds(written);
  // Only the read-only attribute is reflected, not access lists. IsReadOnlyFile tests the 0200
  // bit, which 0666 has and 0444 lacks.
  info.Permissions = (attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  return info;
}

// Must run right after the failed call, before another system call replaces the thread's last
// error.
PathInfo Missing() {
  PathInfo info;
  info.Error = static_cast<int>(::GetLastError());
  return info;
}

// Opens what `path` names (a link followed) to ask about it.
HANDLE OpenForQuery(const std::string& path) {
  // Backup semantics are required to open a folder. Asking only for attributes and sharing
  // everything lets files in use by others be opened as well.
  return ::CreateFileW(WideSystemPath(path).c_str(), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Symbolic links and junctions are links; other reparse points (files kept
// in the cloud, deduplicated files) are the files they stand for.
bool IsLinkTag(DWORD tag) { return tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT; }

}  // namespace

PathInfo QueryPath(const std::string& path) {
  const HANDLE h = OpenForQuery(path);
  if (h == INVALID_HANDLE_VALUE) return Missing();
  BY_HANDLE_FILE_INFORMATION data{};
  const bool known = ::GetFileInformationByHandle(h, &data) != 0;
  // Missing is evaluated before CloseHandle, so the error it reads is still that of the failed
  // query.
  PathInfo info =
      known ? FromAttributes(data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime, false)
            : Missing();
  ::CloseHandle(h);
  return info;
}

PathInfo QueryPathNoFollow(const std::string& path) {
  const std::wstring wide = WideSystemPath(path);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) return Missing();
  bool link = false;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    // The reparse tag comes with a search for the entry itself.
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW(wide.c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      // dwReserved0 holds the tag only for an entry with the reparse attribute, hence the outer
      // test. If the search fails, the entry is reported by its attributes alone.
      link = IsLinkTag(found.dwReserved0);
      ::FindClose(search);
    }
  }
  return FromAttributes(data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime, link);
}

bool IsReadOnlyFile(const std::string&, const PathInfo& info) { return (info.Permissions & 0200) == 0; }

bool FileIdOf(const std::string& path, FileId& id) {
  const HANDLE h = OpenForQuery(path);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION data{};
  const bool known = ::GetFileInformationByHandle(h, &data) != 0;
  ::CloseHandle(h);
  if (!known) return false;
  // The volume serial is needed because file indexes are unique only within one volume. `id` is
  // left untouched on failure.
  id = {data.dwVolumeSerialNumber, (static_cast<uint64_t>(data.nFileIndexHigh) << 32) | data.nFileIndexLow};
  return true;
}

std::string ResolvedPath(const std::string& path) {
  const HANDLE h = OpenForQuery(path);
  if (h == INVALID_HANDLE_VALUE) return {};
  std::wstring wide(MAX_PATH, L'\0');
  DWORD n = ::GetFinalPathNameByHandleW(h, wide.data(), static_cast<DWORD>(wide.size()), FILE_NAME_NORMALIZED);
  // On success the result is the length without the terminator, so it is below the buffer size;
  // otherwise it is the size needed. A path that outgrows the second buffer too gives an empty
  // result.
  if (n >= wide.size()) {
    wide.resize(n + 1);
    n = ::GetFinalPathNameByHandleW(h, wide.data(), static_cast<DWORD>(wide.size()), FILE_NAME_NORMALIZED);
  }
  ::CloseHandle(h);
  if (n == 0 || n >= wide.size()) return {};
  wide.resize(n);
  // "\\?\C:\..." is "C:\..."; "\\?\UNC\server\..." is "\\server\...".
  if (wide.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    // The longer prefix is tested first, since the shorter one matches it too. Dropping its 8
    // characters turns "\\?\UNC\srv\a" into "\\srv\a".
    wide = L"\\\\" + wide.substr(8);
  } else if (wide.rfind(L"\\\\?\\", 0) == 0) {
    wide = wide.substr(4);
  }
  std::string resolved = Utf8FromWide(wide);
  // tenzu's path texts separate with "/", which Windows takes as well.
  for (char& c : resolved)
    if (c == '\\') c = '/';
  return resolved;
}

bool MakeFolder(const std::string& path) { return ::CreateDirectoryW(WideSystemPath(path).c_str(), nullptr) != 0; }

bool RemoveEmptyFolder(const std::string& path) { return ::RemoveDirectoryW(WideSystemPath(path).c_str()) != 0; }

bool LocalTimeOf(int64_t seconds, std::tm& out) {
  const __time64_t t = seconds;
  return ::_localtime64_s(&out, &t) == 0;
}

}  // namespace tenzu
