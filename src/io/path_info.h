// What a path names, asked of the file system: kind, size, time, write
// permission and identity, and the making and removing of folders. One
// implementation per platform; paths are tenzu's path texts (the system's
// bytes on POSIX systems, UTF-8 on Windows).
#pragma once

#include <compare>
#include <cstdint>
#include <ctime>
#include <string>

namespace tenzu {

enum class PathKind { Missing, File, Folder, Link, Other };

struct PathInfo {
  PathKind Kind = PathKind::Missing;
  uint64_t Size = 0;
  int64_t ModifiedTime = 0;  // seconds since 1970-01-01 UTC
  // POSIX permission bits (07777); on Windows 0444 for a read-only file,
  // 0666 otherwise.
  uint32_t Permissions = 0;
  int Error = 0;  // the system's error number when Missing
};

// What `path` names, a link followed to what it names.
PathInfo QueryPath(const std::string& path);
// The same without following a last link: Kind is Link for a link.
PathInfo QueryPathNoFollow(const std::string& path);

// True when the current user cannot write the file `info` describes: no
// write permission for its owner (which even the administrator's write
// access does not override in the list), or none for this user; on Windows
// the read-only attribute.
bool IsReadOnlyFile(const std::string& path, const PathInfo& info);

// A file's identity: two paths to one file have the same.
struct FileId {
  uint64_t Volume = 0;
  uint64_t Number = 0;
  auto operator<=>(const FileId&) const = default;
};
// False when the path names nothing that can be examined.
bool FileIdOf(const std::string& path, FileId& id);

// The path with every link resolved, absolute; "" when it cannot be.
std::string ResolvedPath(const std::string& path);

// Makes one folder; true when it was made by this call.
bool MakeFolder(const std::string& path);

// Makes the folder and every missing folder above it ('/'-separated, with
// or without a trailing '/'). "" when the folder is there afterwards;
// otherwise the system's cause for the first folder that could not be made.
std::string MakeFolderWithParents(const std::string& folder);
// Removes a folder when it is empty; true when it was removed.
bool RemoveEmptyFolder(const std::string& path);

// The local time (the user's time zone) of `seconds` since 1970-01-01 UTC.
bool LocalTimeOf(int64_t seconds, std::tm& out);

}  // namespace tenzu
