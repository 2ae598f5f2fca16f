// Reading files into memory: whole files, file prefixes, and a large
// file's bytes in fresh memory. Only regular files are read; a FIFO or a
// device named by a hostile path is refused without blocking.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "io/file_handle.h"

namespace tenzu {

// Asks the system to back the whole 2 MB pages inside [begin, begin + bytes)
// with huge pages: filling fresh memory then takes one page fault per 2 MB
// instead of one per 4 kB, which on virtual machines is most of the cost of
// reading a large file. Does nothing where the system has no such request.
void AdviseHugePages(void* begin, size_t bytes);

// The bytes of a whole file, held in memory that is not cleared first: a
// large file goes into fresh pages (huge pages where the system has them),
// so reading it costs one copy and few page faults.
class FileBytes {
 public:
  FileBytes() = default;
  ~FileBytes() { Release(); }
  FileBytes(FileBytes&& o) noexcept { *this = std::move(o); }
  FileBytes& operator=(FileBytes&& o) noexcept;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  std::span<const uint8_t> Span() const { return {data_, size_}; }
  size_t Size() const { return size_; }

 private:
  friend bool ReadFileBytes(const std::string& path, FileBytes& out, std::string* error);
  void Release();
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t mapped_ = 0;  // length of an anonymous mapping, 0 for heap memory
};
// False when the file cannot be opened or read, or is not a regular file;
// `error` (when given) then says why.
[[nodiscard]] bool ReadFileBytes(const std::string& path, FileBytes& out, std::string* error = nullptr);

// Reads a whole file into memory. False when it cannot be opened or read
// (a directory included); `error` (when given) then says why.
[[nodiscard]] bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, std::string* error = nullptr);
// Reads at most maxBytes from the start of a file.
[[nodiscard]] bool ReadFilePrefix(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out,
                                  std::string* error = nullptr);

// Reads the start of a file, more of it only on request, for readers of a
// header whose length shows only while it is parsed. Buffers are kept for
// the next reader: a list of thousands of files reuses one block of memory.
class PrefixReader {
 public:
  explicit PrefixReader(const std::string& path);
  ~PrefixReader();
  PrefixReader(const PrefixReader&) = delete;
  PrefixReader& operator=(const PrefixReader&) = delete;

  bool IsOpen() const { return file_ != kNoFile; }
  bool AtEnd() const { return eof_; }
  // The bytes read so far; valid until the next ReadUpTo.
  std::span<const uint8_t> Data() const;

  // Extends the data to `want` bytes or to the end of the file. Never more
  // than the file's size when opened and one byte, which shows whether the
  // file ends there: a request larger than the file allocates only what the
  // file holds, and a file that grows meanwhile counts as ending there.
  bool ReadUpTo(size_t want);

 private:
  struct Buffer {
    std::unique_ptr<uint8_t[]> data;
    size_t capacity = 0;
  };
  FileHandle file_ = kNoFile;
  std::unique_ptr<Buffer> buffer_;
  size_t size_ = 0;
  size_t limit_ = SIZE_MAX;
  bool eof_ = false;
};

}  // namespace tenzu
