// Where a writer's bytes go, one filled block at a time: the sink takes a
// filled block and hands back the block to fill next. Writers fill blocks
// with plain copies and so see a few large writes instead of one per field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "io/file_handle.h"

namespace tenzu {

class BlockSink {
 public:
  virtual ~BlockSink() = default;
  virtual uint8_t* First() = 0;
  virtual size_t Capacity() const = 0;
  virtual uint8_t* Take(uint8_t* filled, size_t n) = 0;
};

// A sink that writes its blocks to an open file.
class FileBlockSink : public BlockSink {
 public:
  // Waits until every block taken so far is written; true when all were.
  virtual bool Finish() = 0;
  // The system's error number of the failed write (a full disk for the test seam).
  virtual int Error() const = 0;
};

// Blocks of 4 MiB written to `file`; from the second block on by a second
// thread, so that filling the next block overlaps with the system's copying
// of the last one. Most drawings fit in one block and start no thread.
std::unique_ptr<FileBlockSink> MakeFileBlockSink(FileHandle file);

// Test seam: when set, the file block sinks this thread makes report a write
// error (as a full disk does) once that many bytes have gone to the file.
void SetFileWriteFaultForTesting(std::optional<size_t> failAfterBytes);

}  // namespace tenzu
