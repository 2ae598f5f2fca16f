#include "io/staged_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "io/staging_names.h"
#include "io/system_error.h"
#include "util/path_text.h"

namespace tenzu {
namespace {

// The file descriptor a FileHandle holds on POSIX systems.
int Fd(FileHandle file) { return static_cast<int>(file); }

// The /proc link of an open file, through which an unnamed file is linked.
std::string ProcPathOf(FileHandle file) {
  char proc[64];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", Fd(file));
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

bool StagedFile::Create(const std::string& folder, std::string& error) {
  Discard();
  const std::string dir = FolderPart(folder);
#ifdef O_TMPFILE
  // An unnamed file needs /proc to receive its name later; without /proc
  // (or on file systems without unnamed files) a temporary name is used.
  file_ = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (file_ >= 0) {
    if (::access(ProcPathOf(file_).c_str(), F_OK) == 0) return true;
    ::close(Fd(file_));
    file_ = kNoFile;
  } else if (errno == ENOENT || errno == ENOTDIR || errno == EACCES || errno == EROFS || errno == ENOSPC ||
             errno == EDQUOT) {
    // These hold for a named file too: report them now.
    error = SystemErrorText(errno);
    return false;
  }
#endif
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    std::string name = TemporaryName(folder);
    file_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file_ >= 0) {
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
    const ssize_t n = ::write(Fd(file_), bytes.data(), bytes.size());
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
  if (file_ < 0) {
    error = SystemErrorText(EBADF);
    return false;
  }
  if (::fdatasync(Fd(file_)) != 0) {
    error = SystemErrorText(errno);
    return false;
  }
  return true;
}

bool StagedFile::SetPermissions(uint32_t mode) { return ::fchmod(Fd(file_), static_cast<mode_t>(mode & 07777)) == 0; }

bool StagedFile::GiveName(const std::string& target, int& error) {
  if (!tempPath_.empty()) {
    if (RenameNoReplace(tempPath_, target) != 0) {
      error = errno;
      return false;
    }
    tempPath_.clear();
    return true;
  }
  if (::linkat(AT_FDCWD, ProcPathOf(file_).c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  error = errno;
  return false;
}

bool StagedFile::Commit(const std::string& target, const std::string& backup, bool& backedUp, std::string& error) {
  backedUp = false;
  if (file_ < 0) {
    error = SystemErrorText(EBADF);
    return false;
  }
  // A temporary name is closed first: errors that the file system reports
  // only at close (network folders) come before the name is given.
  if (!tempPath_.empty()) {
    const int closed = ::close(Fd(file_));
    file_ = kNoFile;
    if (closed != 0) {
      error = SystemErrorText(errno);
      return false;
    }
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) {
        error = kFolderHasTheName + FileNameOf(target);
        return false;
      }
      if (backup.empty()) {
        // Replacing: the content takes the name in one rename over the
        // earlier file, through a temporary name for an unnamed file.
        if (tempPath_.empty()) {
          std::string name = TemporaryName(FolderOf(target));
          if (::linkat(AT_FDCWD, ProcPathOf(file_).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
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
        error = kCannotKeepEarlierFile + FileNameOf(backup) + ": " + SystemErrorText(errno);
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
  if (file_ >= 0) {
    ::close(Fd(file_));
    file_ = kNoFile;
  }
  if (!tempPath_.empty()) {
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
  }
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
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0) ++removed;
  }
  ::closedir(d);
  return removed;
}

bool SyncFileSystemOf(FileHandle file, bool& wholeFileSystem, std::string& error) {
  wholeFileSystem = false;
#if defined(__linux__)
  if (::syncfs(Fd(file)) == 0) {
    wholeFileSystem = true;
    return true;
  }
#endif
  if (::fsync(Fd(file)) == 0) return true;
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
