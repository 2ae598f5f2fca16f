/*
 * Wraps POSIX descriptor, memory-mapping and resource-limit calls in functions that carry a
 * descriptor as a FileHandle. A handle from OpenRegularFile goes to the read, position and volume
 * functions and ends in CloseFile. No state is kept between calls, and failure shows in the return
 * value.
 */
#include "io/native_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "io/file_read.h"
#include "io/system_error.h"

namespace tenzu {

// O_NONBLOCK: a FIFO or device named by a hostile path must not block the open.
FileHandle OpenRegularFile(const std::string& path, uint64_t& size, std::string* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = SystemErrorText(errno);
    return kNoFile;
  }
  struct stat st {};
  // The type is checked on the open descriptor, not the path, so a rename in between cannot change
  // which file was checked.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
    if (error) *error = S_ISDIR(st.st_mode) ? SystemErrorText(EISDIR) : kNotARegularFile;
    ::close(fd);
    return kNoFile;
  }
  size = static_cast<uint64_t>(st.st_size);
  return fd;
}

// True with `got` below `want` means the file ended early; on false, `got` still counts the bytes
// read before the error.
bool ReadFully(FileHandle file, uint8_t* dst, size_t want, size_t& got) {
  got = 0;
  while (got < want) {
    const ssize_t n = ::read(static_cast<int>(file), dst + got, want - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return true;
}

bool WriteFully(FileHandle file, const uint8_t* data, size_t n, int& error) {
  while (n > 0) {
    const ssize_t wrote = ::write(static_cast<int>(file), data, n);
    if (wrote < 0 && errno == EINTR) continue;
    // A write of nothing sets no errno and would loop forever, so it is reported as a full disk.
    if (wrote <= 0) {
      error = wrote < 0 ? errno : ENOSPC;
      return false;
    }
    data += wrote;
    n -= static_cast<size_t>(wrote);
  }
  return true;
}

void CloseFile(FileHandle file) {
  if (file >= 0) ::close(static_cast<int>(file));
}

int64_t FilePosition(FileHandle file) { return static_cast<int64_t>(::lseek(static_cast<int>(file), 0, SEEK_CUR)); }

bool FileVolume(FileHandle file, uint64_t& volume) {
  struct stat st {};
  if (::fstat(static_cast<int>(file), &st) != 0) return false;
  volume = static_cast<uint64_t>(st.st_dev);
  return true;
}

// 0 means no usable number: the query failed or the soft limit is unlimited.
size_t OpenFileLimit() {
  struct rlimit files {};
  if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY) return 0;
  return static_cast<size_t>(files.rlim_cur);
}

void* AllocatePages(size_t bytes) {
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

void FreePages(void* pages, size_t bytes) { ::munmap(pages, bytes); }

void AdviseHugePages(void* begin, size_t bytes) {
#ifdef MADV_HUGEPAGE
  constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
  const auto start = reinterpret_cast<uintptr_t>(begin);
  // Only whole 2 MiB pages inside the block are advised: a 6 MiB block starting at 3 MiB gives
  // first = 4 MiB and last = 8 MiB.
  const uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t last = (start + bytes) & ~(kHugePage - 1);
  // The aligned start as an offset into the block, so the pointer keeps the
  // block's provenance.
  if (last > first) ::madvise(static_cast<char*>(begin) + (first - start), last - first, MADV_HUGEPAGE);
#else
  (void)begin;
  (void)bytes;
#endif
}

uint64_t CurrentProcessId() { return static_cast<uint64_t>(::getpid()); }

}  // namespace tenzu
