#include "archive/archive.h"

#include "io/syserror.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <memory>
#include <new>
#include <utility>

#include "util/sjis.h"

namespace tenzu {

bool ByteWriter::Flush() {
  if (!file_ || buf_.empty()) return ok_;
  if (ok_ && std::fwrite(buf_.data(), 1, buf_.size(), file_) != buf_.size()) ok_ = false;
  flushed_ += buf_.size();
  buf_.clear();
  return ok_;
}

namespace {

// The byte / u16 / u32 length form shared by narrow and wide strings, after
// the first byte (already read, 0xFF). `wideMarker` is set when the u16 is 0xFFFE.
bool ReadLongLength(ByteReader& in, uint64_t& len, bool& wideMarker) {
  uint16_t w = 0;
  if (!in.U16(w)) return false;
  if (w == 0xFFFE) {
    wideMarker = true;
    return true;
  }
  if (w < 0xFFFF) {
    len = w;
    return true;
  }
  uint32_t d = 0;
  if (!in.U32(d)) return false;
  len = d;
  return true;
}

bool ReadLength(ByteReader& in, uint64_t& len, bool& wide) {
  uint8_t b = 0;
  if (!in.U8(b)) return false;
  if (b < 0xFF) {
    len = b;
    return true;
  }
  bool marker = false;
  if (!ReadLongLength(in, len, marker)) return false;
  if (!marker) return true;
  // Wide-character string: the length in characters follows in the same form.
  wide = true;
  if (!in.U8(b)) return false;
  if (b < 0xFF) {
    len = b;
    return true;
  }
  marker = false;
  if (!ReadLongLength(in, len, marker)) return false;
  return !marker;  // a second wide marker is not a length
}

}  // namespace

bool ReadArchiveString(ByteReader& in, std::string& out) {
  uint64_t len = 0;
  bool wide = false;
  if (!ReadLength(in, len, wide)) return false;
  if (!wide) {
    if (len > in.Remaining()) return false;
    return in.Bytes(static_cast<size_t>(len), out);
  }
  if (len > in.Remaining() / 2) return false;
  // Converted straight from the data: a wide string as long as the file costs
  // its converted form only.
  std::span<const uint8_t> raw;
  if (!in.View(static_cast<size_t>(len) * 2, raw)) return false;
  out = Utf16LeToCp932(raw);
  return true;
}

void WriteArchiveString(ByteWriter& out, std::string_view s) {
  const size_t n = s.size();
  if (n < 0xFF) {
    out.U8(static_cast<uint8_t>(n));
  } else if (n < 0xFFFE) {
    out.U8(0xFF);
    out.U16(static_cast<uint16_t>(n));
  } else {
    out.U8(0xFF);
    out.U16(0xFFFF);
    out.U32(static_cast<uint32_t>(n));
  }
  out.Bytes(s);
}

bool ReadArchiveCount(ByteReader& in, int32_t& count) {
  uint16_t w = 0;
  if (!in.U16(w)) return false;
  if (w != 0xFFFF) {
    count = w;
    return true;
  }
  uint32_t d = 0;
  if (!in.U32(d)) return false;
  count = static_cast<int32_t>(d);
  return true;
}

void WriteArchiveCount(ByteWriter& out, uint32_t count) {
  if (count < 0xFFFF) {
    out.U16(static_cast<uint16_t>(count));
  } else {
    out.U16(0xFFFF);
    out.U32(count);
  }
}

bool ReadObjectTag(ByteReader& in, TObjectTag& tag) {
  uint16_t w = 0;
  if (!in.U16(w)) return false;
  if (w == 0xFFFF) {
    uint16_t len = 0;
    if (!in.U16(tag.Schema) || !in.U16(len)) return false;
    if (len > kMaxClassNameLength) return false;
    tag.NewClass = true;
    tag.ClassNumber = 0;
    return in.Bytes(len, tag.Name);
  }
  tag.NewClass = false;
  tag.Name.clear();
  if (w == 0x7FFF) {
    uint32_t d = 0;
    if (!in.U32(d)) return false;
    tag.ClassNumber = d & 0x7FFFFFFFu;
    return true;
  }
  tag.ClassNumber = static_cast<uint32_t>(w) - 0x8000u;  // wraps for tags below 0x8000
  if (w < 0x8000) tag.ClassNumber = 0xFFFFFFFFu;          // names no class
  return true;
}

void WriteNewClass(ByteWriter& out, TArchiveState& state, int slot, std::string_view name,
                   uint16_t schema) {
  out.U16(0xFFFF);
  out.U16(schema);
  out.U16(static_cast<uint16_t>(name.size()));
  out.Bytes(name);
  state.ClassIndex[static_cast<size_t>(slot)] = state.NextIndex;
  ++state.NextIndex;
}

void WriteClassRef(ByteWriter& out, uint32_t classNumber) {
  if (classNumber < 0x7FFF) {
    out.U16(static_cast<uint16_t>(0x8000u + classNumber));
  } else {
    out.U16(0x7FFF);
    out.U32(0x80000000u + classNumber);
  }
}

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

}  // namespace tenzu
