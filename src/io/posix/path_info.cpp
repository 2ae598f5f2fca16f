/*
 * Answers questions about paths through stat-family calls and makes or removes folders. QueryPath
 * and QueryPathNoFollow differ only in whether a final symbolic link is followed; both hand their
 * result to InfoOf, which turns it into a PathInfo.
 */
#include "io/path_info.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace tenzu {
namespace {

PathInfo InfoOf(int result, const struct stat& st) {
  PathInfo info;
  if (result != 0) {
    // errno is still that of the caller's stat or lstat, so no other system call may come between
    // the two.
    info.Error = errno;
    return info;
  }
  info.Kind = S_ISREG(st.st_mode)   ? PathKind::File
              : S_ISDIR(st.st_mode) ? PathKind::Folder
              : S_ISLNK(st.st_mode) ? PathKind::Link
                                    : PathKind::Other;
  info.Size = st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
  info.ModifiedTime = static_cast<int64_t>(st.st_mtime);
  info.Permissions = static_cast<uint32_t>(st.st_mode & 07777);
  return info;
}

}  // namespace

PathInfo QueryPath(const std::string& path) {
  struct stat st {};
  const int result = ::stat(path.c_str(), &st);
  return InfoOf(result, st);
}

PathInfo QueryPathNoFollow(const std::string& path) {
  struct stat st {};
  const int result = ::lstat(path.c_str(), &st);
  return InfoOf(result, st);
}

bool IsReadOnlyFile(const std::string& path, const PathInfo& info) {
  // Mode 0644 on another user's file has the owner's write bit, yet access refuses it, so it
  // counts as read-only. Root skips the access test and is judged by the bit alone.
  return (info.Permissions & S_IWUSR) == 0 || (::geteuid() != 0 && ::access(path.c_str(), W_OK) != 0);
}

bool FileIdOf(const std::string& path, FileId& id) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  id = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  return true;
}

std::string ResolvedPath(const std::string& path) {
  // With a null buffer realpath allocates the result, which must be freed here.
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return {};
  std::string resolved = real;
  std::free(real);
  return resolved;
}

bool MakeFolder(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0; }

bool RemoveEmptyFolder(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

bool LocalTimeOf(int64_t seconds, std::tm& out) {
  const time_t t = static_cast<time_t>(seconds);
  return ::localtime_r(&t, &out) != nullptr;
}

}  // namespace tenzu
