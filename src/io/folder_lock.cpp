// What the folder lock does alike on every platform: moving the held lock.
// Taking and letting go of it are the platform's (io/posix, io/windows).
#include "io/folder_lock.h"

#include <utility>

namespace tenzu {

FolderLock::FolderLock(FolderLock&& other) noexcept : handle_(std::exchange(other.handle_, kNoFile)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    Release();
    handle_ = std::exchange(other.handle_, kNoFile);
  }
  return *this;
}

}  // namespace tenzu
