#include "io/file_read.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "io/system_error.h"

namespace tenzu {

namespace {
// Closes a file descriptor when it goes out of scope.
struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

// Opens a regular file for reading and tells its size; -1 otherwise, with
// `error` (when given) saying why.
// O_NONBLOCK: a FIFO or device named by a hostile path must not block the open.
int OpenRegular(const std::string& path, size_t& size, std::string* error = nullptr) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = SystemErrorText(errno);
    return -1;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
    if (error) *error = S_ISDIR(st.st_mode) ? SystemErrorText(EISDIR) : "not a regular file";
    ::close(fd);
    return -1;
  }
  size = static_cast<size_t>(st.st_size);
  return fd;
}

// Reads up to `want` bytes; `got` is less when the file shrank meanwhile.
bool ReadFully(int fd, uint8_t* dst, size_t want, size_t& got) {
  got = 0;
  while (got < want) {
    const ssize_t n = ::read(fd, dst + got, want - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return true;
}

bool ReadFrom(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out, std::string* error) {
  out.clear();
  size_t want = 0;
  FdCloser f{OpenRegular(path, want, error)};
  if (f.fd < 0) return false;
  if (want > maxBytes) want = maxBytes;
  out.resize(want);
  size_t got = 0;
  if (!ReadFully(f.fd, out.data(), want, got)) {
    if (error) *error = SystemErrorText(errno);
    out.clear();
    return false;
  }
  out.resize(got);
  return true;
}
}  // namespace

void AdviseHugePages(void* begin, size_t bytes) {
#ifdef MADV_HUGEPAGE
  constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
  const auto start = reinterpret_cast<uintptr_t>(begin);
  const uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t last = (start + bytes) & ~(kHugePage - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)begin;
  (void)bytes;
#endif
}

FileBytes& FileBytes::operator=(FileBytes&& o) noexcept {
  if (this != &o) {
    Release();
    data_ = std::exchange(o.data_, nullptr);
    size_ = std::exchange(o.size_, 0);
    mapped_ = std::exchange(o.mapped_, 0);
  }
  return *this;
}

void FileBytes::Release() {
  if (mapped_) {
    ::munmap(data_, mapped_);
  } else {
    delete[] data_;
  }
  data_ = nullptr;
  size_ = 0;
  mapped_ = 0;
}

bool ReadFileBytes(const std::string& path, FileBytes& out, std::string* error) {
  out.Release();
  size_t want = 0;
  FdCloser f{OpenRegular(path, want, error)};
  if (f.fd < 0) return false;
  constexpr size_t kLarge = size_t{8} << 20;
  constexpr size_t kHugePage = size_t{2} << 20;
  if (want >= kLarge) {
    const size_t len = (want + kHugePage - 1) / kHugePage * kHugePage;
    void* p = ::mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
      if (error) *error = SystemErrorText(errno);
      return false;
    }
    AdviseHugePages(p, len);
    out.data_ = static_cast<uint8_t*>(p);
    out.mapped_ = len;
  } else if (want > 0) {
    out.data_ = new (std::nothrow) uint8_t[want];
    if (!out.data_) {
      if (error) *error = SystemErrorText(ENOMEM);
      return false;
    }
  }
  size_t got = 0;
  if (!ReadFully(f.fd, out.data_, want, got)) {
    if (error) *error = SystemErrorText(errno);
    out.Release();
    return false;
  }
  out.size_ = got;
  return true;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, std::string* error) {
  return ReadFrom(path, SIZE_MAX, out, error);
}

bool ReadFilePrefix(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out,
                    std::string* error) {
  return ReadFrom(path, maxBytes, out, error);
}

namespace {
thread_local std::unique_ptr<uint8_t[]> tPrefixBuffer;
thread_local size_t tPrefixCapacity = 0;
}  // namespace

PrefixReader::PrefixReader(const std::string& path)
    : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
  struct stat st {};
  if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd_);
    fd_ = -1;
  }
  if (fd_ >= 0 && st.st_size >= 0) limit_ = static_cast<size_t>(st.st_size) + 1;
}

PrefixReader::~PrefixReader() {
  if (fd_ >= 0) ::close(fd_);
}

std::span<const uint8_t> PrefixReader::Data() const { return {tPrefixBuffer.get(), size_}; }

bool PrefixReader::ReadUpTo(size_t want) {
  if (want > limit_) want = limit_;
  if (tPrefixCapacity < want) {
    std::unique_ptr<uint8_t[]> bigger(new uint8_t[want]);
    if (size_) std::memcpy(bigger.get(), tPrefixBuffer.get(), size_);
    tPrefixBuffer = std::move(bigger);
    tPrefixCapacity = want;
  }
  while (size_ < want && !eof_) {
    const ssize_t got = ::read(fd_, tPrefixBuffer.get() + size_, want - size_);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) eof_ = true;
    size_ += static_cast<size_t>(got);
  }
  if (size_ >= limit_) eof_ = true;
  return true;
}

}  // namespace tenzu
