// An advisory lock on a save folder for the length of a batch, so that two
// batches into one folder (two windows, or the window and a script) never
// move each other's earlier files to ".BAK" or remove each other's
// temporary files. No lock file is left among the user's drawings: on POSIX
// systems the folder itself is locked (flock), on Windows a named system
// object that stands for the folder's identity is held.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "io/file_handle.h"

namespace tenzu {

class FolderLock {
 public:
  enum class Result {
    Locked,       // held until Release or destruction
    Cancelled,    // the cancel flag was set while waiting; not held
    Unavailable,  // the folder cannot be opened or its file system has no locks; not held
  };

  FolderLock() = default;
  ~FolderLock() { Release(); }
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Takes the lock on `folder`. When another batch holds it, `onWait` is
  // called once and the lock is waited for, checking `cancel` (when given)
  // every `pollMs` milliseconds.
  Result Acquire(const std::string& folder, const std::function<void()>& onWait = {},
                 const std::atomic<bool>* cancel = nullptr, int pollMs = 50);
  void Release();
  bool Held() const { return handle_ != kNoFile; }

 private:
  FileHandle handle_ = kNoFile;
};

}  // namespace tenzu
