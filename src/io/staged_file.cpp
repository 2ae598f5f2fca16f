#include "io/staged_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <utility>

#include "io/system_error.h"
#include "util/path_text.h"

namespace tenzu {
namespace {

// ".tenzu-" + 8 lower-case hex digits + ".tmp": 19 bytes, so any target
// name the file system accepts has a temporary name it accepts too.
constexpr std::string_view kStagingPrefix = ".tenzu-";
constexpr std::string_view kStagingSuffix = ".tmp";
constexpr size_t kStagingHexDigits = 8;

// A folder text to put a name after; "" is the current folder.
std::string FolderPart(const std::string& folder) {
  return folder.empty() ? std::string("./") : WithTrailingSeparator(folder);
}

// A fresh temporary name in `folder`. Seeded once per thread: a batch names
// thousands of files, and asking the system for entropy per file costs more
// than the rest of a small file's name. O_EXCL makes a collision harmless.
std::string TemporaryName(const std::string& folder) {
  thread_local std::mt19937_64 rng = [] {
    std::random_device rd;
    return std::mt19937_64((static_cast<uint64_t>(rd()) << 32) ^ rd() ^
                           static_cast<uint64_t>(::getpid()));
  }();
  char hex[kStagingHexDigits + 1];
  std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(rng() & 0xFFFFFFFFu));
  std::string name = FolderPart(folder);
  name += kStagingPrefix;
  name += hex;
  name += kStagingSuffix;
  return name;
}

// The /proc link of an open file, through which an unnamed file is linked.
std::string ProcPathOf(int fd) {
  char proc[64];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
  return proc;
}

// Renames without replacing: fails with EEXIST when `to` exists. File
// systems without the no-replace request fall back to a plain rename.
int RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
  return std::rename(from.c_str(), to.c_str());
}

}  // namespace

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept {
  if (this != &other) {
    Discard();
    fd_ = std::exchange(other.fd_, -1);
    tempPath_ = std::move(other.tempPath_);
    other.tempPath_.clear();
  }
  return *this;
}

bool StagedFile::Create(const std::string& folder, std::string& error) {
  Discard();
  const std::string dir = FolderPart(folder);
#ifdef O_TMPFILE
  // An unnamed file needs /proc to receive its name later; without /proc
  // (or on file systems without unnamed files) a temporary name is used.
  fd_ = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd_ >= 0) {
    if (::access(ProcPathOf(fd_).c_str(), F_OK) == 0) return true;
    ::close(fd_);
    fd_ = -1;
  } else if (errno == ENOENT || errno == ENOTDIR || errno == EACCES || errno == EROFS ||
             errno == ENOSPC || errno == EDQUOT) {
    // These hold for a named file too: report them now.
    error = SystemErrorText(errno);
    return false;
  }
#endif
  for (int attempt = 0; attempt < 32; ++attempt) {
    std::string name = TemporaryName(folder);
    fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      tempPath_ = std::move(name);
      return true;
    }
    if (errno != EEXIST) break;
  }
  error = SystemErrorText(errno);
  return false;
}

bool StagedFile::Write(std::string_view bytes, std::string& error) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = SystemErrorText(n < 0 ? errno : ENOSPC);
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool StagedFile::Sync(std::string& error) {
  if (fd_ < 0) {
    error = SystemErrorText(EBADF);
    return false;
  }
  if (::fdatasync(fd_) != 0) {
    error = SystemErrorText(errno);
    return false;
  }
  return true;
}

bool StagedFile::GiveName(const std::string& target, int& error) {
  if (!tempPath_.empty()) {
    if (RenameNoReplace(tempPath_, target) != 0) {
      error = errno;
      return false;
    }
    tempPath_.clear();
    return true;
  }
  if (::linkat(AT_FDCWD, ProcPathOf(fd_).c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0)
    return true;
  error = errno;
  return false;
}

bool StagedFile::Commit(const std::string& target, const std::string& backup, bool& backedUp,
                        std::string& error) {
  backedUp = false;
  if (fd_ < 0) {
    error = SystemErrorText(EBADF);
    return false;
  }
  // A temporary name is closed first: errors that the file system reports
  // only at close (network folders) come before the name is given.
  if (!tempPath_.empty()) {
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) {
      error = SystemErrorText(errno);
      return false;
    }
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) {
        error = "a folder has the name " + FileNameOf(target);
        return false;
      }
      if (backup.empty()) {
        // Replacing: the content takes the name in one rename over the
        // earlier file, through a temporary name for an unnamed file.
        if (tempPath_.empty()) {
          std::string name = TemporaryName(FolderOf(target));
          if (::linkat(AT_FDCWD, ProcPathOf(fd_).c_str(), AT_FDCWD, name.c_str(),
                       AT_SYMLINK_FOLLOW) != 0) {
            error = SystemErrorText(errno);
            return false;
          }
          tempPath_ = std::move(name);
        }
        if (std::rename(tempPath_.c_str(), target.c_str()) != 0) {
          error = SystemErrorText(errno);
          return false;
        }
        tempPath_.clear();
        Discard();
        return true;
      }
      // The earlier file becomes the backup, replacing an older backup in
      // the same step. When that is refused (the backup name is a folder,
      // or belongs to someone else in a shared folder) nothing has changed.
      if (std::rename(target.c_str(), backup.c_str()) != 0) {
        error = "cannot keep the earlier file as " + FileNameOf(backup) + ": " +
                SystemErrorText(errno);
        return false;
      }
      backedUp = true;
    }
    int e = 0;
    if (GiveName(target, e)) {
      Discard();
      return true;
    }
    // A file of the name appeared meanwhile: go the way of an earlier file.
    if (e == EEXIST && !backedUp) continue;
    if (backedUp && e != EEXIST) {
      // The name just freed could not be given (a full folder index, a
      // vanished /proc): the earlier file goes back to its name. The older
      // backup it replaced cannot come back; giving a name in a folder
      // where a rename has just succeeded fails only in such rare cases.
      if (std::rename(backup.c_str(), target.c_str()) == 0) backedUp = false;
    }
    error = SystemErrorText(e);
    return false;
  }
  error = SystemErrorText(EEXIST);
  return false;
}

void StagedFile::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!tempPath_.empty()) {
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
  }
}

bool IsStagingName(std::string_view name) {
  if (name.size() != kStagingPrefix.size() + kStagingHexDigits + kStagingSuffix.size()) return false;
  if (name.substr(0, kStagingPrefix.size()) != kStagingPrefix) return false;
  if (name.substr(name.size() - kStagingSuffix.size()) != kStagingSuffix) return false;
  for (char c : name.substr(kStagingPrefix.size(), kStagingHexDigits))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

size_t RemoveStagingLeftovers(const std::string& folder) {
  const std::string dir = FolderPart(folder);
  DIR* d = ::opendir(dir.c_str());
  if (!d) return 0;
  size_t removed = 0;
  while (const dirent* e = ::readdir(d)) {
    if (!IsStagingName(e->d_name)) continue;
    const std::string path = dir + e->d_name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0)
      ++removed;
  }
  ::closedir(d);
  return removed;
}

bool SyncFileSystemOf(int fd, std::string& error) {
#if defined(__linux__)
  if (::syncfs(fd) == 0) return true;
#endif
  if (::fsync(fd) == 0) return true;
  error = SystemErrorText(errno);
  return false;
}

bool SyncFolder(const std::string& folder, std::string& error) {
  const int fd = ::open(FolderPart(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = SystemErrorText(errno);
    return false;
  }
  // Some file systems do not sync folders (EINVAL): their names are as
  // durable as the system makes them.
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
  if (!ok) error = SystemErrorText(errno);
  ::close(fd);
  return ok;
}

}  // namespace tenzu
