#include "io/staged_file.h"

#include <windows.h>

#include <utility>

#include "io/native_file.h"
#include "io/staging_names.h"
#include "io/system_error.h"
#include "io/windows/wide_path.h"
#include "util/path_text.h"

namespace tenzu {
namespace {

HANDLE AsHandle(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

bool IsExistsError(DWORD error) { return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS; }

// Renames in one step, the new name on the disk when the call returns;
// `replace` lets it take the place of an existing file of that name.
bool MoveWritten(const std::string& from, const std::string& to, bool replace) {
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
  return ::MoveFileExW(WideSystemPath(from).c_str(), WideSystemPath(to).c_str(), flags) != 0;
}

// The staged content is hidden while it has its temporary name; the
// attributes go with the file when it is renamed, so they are cleared
// before it takes its real name.
bool Unhide(HANDLE file) {
  FILE_BASIC_INFO info{};
  info.FileAttributes = FILE_ATTRIBUTE_NORMAL;  // times left as they are (0)
  return ::SetFileInformationByHandle(file, FileBasicInfo, &info, sizeof info) != 0;
}

}  // namespace

bool StagedFile::Create(const std::string& folder, std::string& error) {
  Discard();
  // Windows has no unnamed files: always the temporary name.
  DWORD e = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    std::string name = TemporaryName(folder);
    const HANDLE h = ::CreateFileW(WideSystemPath(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                   nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      file_ = reinterpret_cast<FileHandle>(h);
      tempPath_ = std::move(name);
      return true;
    }
    e = ::GetLastError();
    if (!IsExistsError(e)) break;
  }
  error = SystemErrorText(static_cast<int>(e));
  return false;
}

bool StagedFile::Write(std::string_view bytes, std::string& error) {
  int e = 0;
  if (WriteFully(file_, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), e)) return true;
  error = SystemErrorText(e);
  return false;
}

bool StagedFile::Sync(std::string& error) {
  if (file_ == kNoFile) {
    error = SystemErrorText(SystemErrorOf(SystemFailure::BadFile));
    return false;
  }
  if (!::FlushFileBuffers(AsHandle(file_))) {
    error = SystemErrorText(LastSystemError());
    return false;
  }
  return true;
}

bool StagedFile::SetPermissions(uint32_t) { return true; }

bool StagedFile::GiveName(const std::string& target, int& error) {
  if (MoveWritten(tempPath_, target, false)) {
    tempPath_.clear();
    return true;
  }
  error = LastSystemError();
  return false;
}

bool StagedFile::Commit(const std::string& target, const std::string& backup, bool& backedUp, std::string& error) {
  backedUp = false;
  if (file_ == kNoFile) {
    error = SystemErrorText(SystemErrorOf(SystemFailure::BadFile));
    return false;
  }
  // Closed first: a file cannot be renamed while it is open here, and
  // errors that the file system reports only at close (network folders)
  // come before the name is given.
  const bool shown = Unhide(AsHandle(file_));
  const int unhideError = shown ? 0 : LastSystemError();
  const bool closed = ::CloseHandle(AsHandle(file_)) != 0;
  const int closeError = closed ? 0 : LastSystemError();
  file_ = kNoFile;
  if (!shown || !closed) {
    error = SystemErrorText(shown ? closeError : unhideError);
    return false;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    const DWORD attributes = ::GetFileAttributesW(WideSystemPath(target).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
      if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        error = kFolderHasTheName + FileNameOf(target);
        return false;
      }
      if (backup.empty()) {
        // Replacing: the content takes the name over the earlier file.
        if (!MoveWritten(tempPath_, target, true)) {
          error = SystemErrorText(LastSystemError());
          return false;
        }
        tempPath_.clear();
        return true;
      }
      // The earlier file becomes the backup, replacing an older backup in
      // the same step. When that is refused (the backup name is a folder,
      // or a read-only file) nothing has changed.
      if (!MoveWritten(target, backup, true)) {
        error = kCannotKeepEarlierFile + FileNameOf(backup) + ": " + SystemErrorText(LastSystemError());
        return false;
      }
      backedUp = true;
    }
    int e = 0;
    if (GiveName(target, e)) return true;
    // A file of the name appeared meanwhile: go the way of an earlier file.
    if (IsExistsError(static_cast<DWORD>(e)) && !backedUp) continue;
    if (backedUp && !IsExistsError(static_cast<DWORD>(e))) {
      // The name just freed could not be given: the earlier file goes back
      // to its name (the older backup it replaced cannot come back).
      if (MoveWritten(backup, target, false)) backedUp = false;
    }
    error = SystemErrorText(e);
    return false;
  }
  error = SystemErrorText(SystemErrorOf(SystemFailure::Exists));
  return false;
}

void StagedFile::Discard() {
  if (file_ != kNoFile) {
    ::CloseHandle(AsHandle(file_));
    file_ = kNoFile;
  }
  if (!tempPath_.empty()) {
    ::DeleteFileW(WideSystemPath(tempPath_).c_str());
    tempPath_.clear();
  }
}

size_t RemoveStagingLeftovers(const std::string& folder) {
  const std::string dir = FolderPart(folder);
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileExW(WideSystemPath(dir + ".tenzu-*.tmp").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return 0;
  size_t removed = 0;
  do {
    const std::string name = Utf8FromWide(found.cFileName);
    if (!IsStagingName(name)) continue;
    // Only plain files: never a folder, nor a link of someone else's.
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    if (::DeleteFileW(WideSystemPath(dir + name).c_str())) ++removed;
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return removed;
}

bool SyncFileSystemOf(FileHandle file, bool& wholeFileSystem, std::string& error) {
  // Flushing a whole volume needs the administrator: each file is flushed.
  wholeFileSystem = false;
  if (::FlushFileBuffers(AsHandle(file))) return true;
  error = SystemErrorText(LastSystemError());
  return false;
}

bool SyncFolder(const std::string& folder, std::string& error) {
  // Names are given with MOVEFILE_WRITE_THROUGH and so are on the disk
  // already; only a folder that is not there is a failure.
  if (::GetFileAttributesW(WideSystemPath(FolderPart(folder)).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  error = SystemErrorText(LastSystemError());
  return false;
}

}  // namespace tenzu
