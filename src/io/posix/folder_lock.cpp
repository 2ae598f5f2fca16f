/*
 * Locks a folder with flock on a descriptor kept open while the lock is held; waiting is a loop of
 * non-blocking tries with sleeps between, so that the cancel flag is seen.
 */
#include "io/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

namespace tenzu {

FolderLock::Result FolderLock::Acquire(const std::string& folder, const std::function<void()>& onWait,
                                       const std::atomic<bool>* cancel, int pollMs) {
  // A lock still held on the same folder would refuse the new descriptor, and the loop would wait
  // for itself.
  Release();
  // The lock is taken on the folder itself: no lock file is left among the
  // user's drawings.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Result::Unavailable;
  bool told = false;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      handle_ = fd;
      return Result::Locked;
    }
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      ::close(fd);
      return Result::Unavailable;
    }
    if (!told) {
      told = true;
      if (onWait) onWait();
    }
    // Looked at only after a failed try: a free lock is taken even with the flag set.
    if (cancel && cancel->load()) {
      ::close(fd);
      return Result::Cancelled;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
  }
}

void FolderLock::Release() {
  if (handle_ == kNoFile) return;
  const int fd = static_cast<int>(handle_);
  ::flock(fd, LOCK_UN);
  ::close(fd);
  handle_ = kNoFile;
}

}  // namespace tenzu
