/*
 * Reads regular files into memory in three ways: into a vector, whole or cut at a limit; into a
 * FileBytes, which owns either heap memory or system pages; and step by step through a
 * PrefixReader, whose buffer comes from a shared pool and goes back to it. Each way opens the file
 * with OpenRegularFile and bounds its reading by the size found there, so a file that shrinks
 * meanwhile gives fewer bytes, not an error.
 */
#include "io/file_read.h"

#include "util/object_pool.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "io/native_file.h"
#include "io/system_error.h"

namespace tenzu {

namespace {
// Closes a file when it goes out of scope.
struct FileCloser {
  FileHandle file;
  ~FileCloser() { CloseFile(file); }
};

bool ReadFrom(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out, std::string* error) {
  out.clear();
  uint64_t size = 0;
  FileCloser f{OpenRegularFile(path, size, error)};
  if (f.file == kNoFile) return false;
  const size_t want = size > maxBytes ? maxBytes : static_cast<size_t>(size);
  out.resize(want);
  size_t got = 0;
  if (!ReadFully(f.file, out.data(), want, got)) {
    // The error is fetched before the return, since closing the file on the way out could replace
    // it.
    if (error) *error = SystemErrorText(LastSystemError());
    out.clear();
    return false;
  }
  out.resize(got);
  return true;
}
}  // namespace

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
  // A nonzero mapped_ tells system pages from heap memory; each must go back the way it came.
  if (mapped_) {
    FreePages(data_, mapped_);
  } else {
    delete[] data_;
  }
  data_ = nullptr;
  size_ = 0;
  mapped_ = 0;
}

bool ReadFileBytes(const std::string& path, FileBytes& out, std::string* error) {
  out.Release();
  uint64_t size = 0;
  FileCloser f{OpenRegularFile(path, size, error)};
  if (f.file == kNoFile) return false;
  const size_t want = static_cast<size_t>(size);
  constexpr size_t kLarge = size_t{8} << 20;
  constexpr size_t kHugePage = size_t{2} << 20;
  if (want >= kLarge) {
    // Rounds up to whole 2 MiB pages: a file of 9 MiB gets 10 MiB.
    const size_t len = (want + kHugePage - 1) / kHugePage * kHugePage;
    void* p = AllocatePages(len);
    if (!p) {
      if (error) *error = SystemErrorText(LastSystemError());
      return false;
    }
    AdviseHugePages(p, len);
    out.data_ = static_cast<uint8_t*>(p);
    // Set before reading, so that Release after a failed read gives the pages back with their full
    // length, though size_ is still 0.
    out.mapped_ = len;
  } else if (want > 0) {
    out.data_ = new (std::nothrow) uint8_t[want];
    if (!out.data_) {
      if (error) *error = SystemErrorText(SystemErrorOf(SystemFailure::OutOfMemory));
      return false;
    }
  }
  size_t got = 0;
  if (!ReadFully(f.file, out.data_, want, got)) {
    if (error) *error = SystemErrorText(LastSystemError());
    out.Release();
    return false;
  }
  out.size_ = got;
  return true;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, std::string* error) {
  return ReadFrom(path, SIZE_MAX, out, error);
}

bool ReadFilePrefix(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out, std::string* error) {
  return ReadFrom(path, maxBytes, out, error);
}

namespace {
// Buffers kept for the next reader (one per thread that lists at a time).
template <class Buffer>
ObjectPool<Buffer>& PrefixBuffers() {
  static ObjectPool<Buffer> pool(8);
  return pool;
}
}  // namespace

PrefixReader::PrefixReader(const std::string& path) : buffer_(PrefixBuffers<Buffer>().Take()) {
  if (!buffer_) buffer_ = std::make_unique<Buffer>();
  uint64_t size = 0;
  file_ = OpenRegularFile(path, size);
  // For a file of 100 bytes the limit is 101: ReadUpTo(4096) then asks for 101, gets 100 and so
  // knows the end.
  if (file_ != kNoFile && size < SIZE_MAX) limit_ = static_cast<size_t>(size) + 1;
}

PrefixReader::~PrefixReader() {
  CloseFile(file_);
  PrefixBuffers<Buffer>().Give(std::move(buffer_));
}

std::span<const uint8_t> PrefixReader::Data() const { return {buffer_->data.get(), size_}; }

bool PrefixReader::ReadUpTo(size_t want) {
  if (want > limit_) want = limit_;
  if (buffer_->capacity < want) {
    std::unique_ptr<uint8_t[]> bigger(new uint8_t[want]);
    // The bytes already read move along, since reading goes on from size_, not from the start.
    if (size_) std::memcpy(bigger.get(), buffer_->data.get(), size_);
    buffer_->data = std::move(bigger);
    buffer_->capacity = want;
  }
  if (size_ < want && !eof_) {
    size_t got = 0;
    if (!ReadFully(file_, buffer_->data.get() + size_, want - size_, got)) return false;
    if (size_ + got < want) eof_ = true;
    size_ += got;
  }
  // Covers the case where the extra byte did arrive: the file has grown, and reading stops here.
  if (size_ >= limit_) eof_ = true;
  return true;
}

}  // namespace tenzu
