#include "io/block_sink.h"

#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "io/native_file.h"
#include "io/system_error.h"
#include "util/object_pool.h"

namespace tenzu {
namespace {

thread_local std::optional<size_t> tWriteFault;
// Blocks kept for the next file: fresh memory costs a page fault per page,
// which for a batch of files adds up. Enough for every worker's sink.
ObjectPool<uint8_t[]>& BlockPool() {
  static ObjectPool<uint8_t[]> pool(8);
  return pool;
}

// Blocks of 4 MiB written to a file by a second thread, so that building the
// next block overlaps with the system's copying of the last one. Four
// blocks circulate: one being filled, the others queued or being written. With a
// fault limit (the test seam) the file accepts that many bytes and then
// fails like a full disk.
class ThreadedFileSink final : public FileBlockSink {
 public:
  ThreadedFileSink(FileHandle file, std::optional<size_t> faultLimit) : file_(file), limit_(faultLimit) {
    for (auto& b : pool_) {
      b = BlockPool().Take();
      if (!b) b.reset(new uint8_t[kBlock]);
    }
    for (size_t k = 1; k < kBuffers; ++k) free_.push_back(pool_[k].get());
  }
  ~ThreadedFileSink() override {
    Stop();
    for (auto& b : pool_) BlockPool().Give(std::move(b));
  }
  ThreadedFileSink(const ThreadedFileSink&) = delete;
  ThreadedFileSink& operator=(const ThreadedFileSink&) = delete;

  uint8_t* First() override { return pool_[0].get(); }
  size_t Capacity() const override { return kBlock; }
  uint8_t* Take(uint8_t* filled, size_t n) override {
    // Most drawings fit in one block: that block is written here, and the
    // writing thread starts only when a second block follows.
    if (!thread_.joinable()) {
      if (!firstWritten_) {
        firstWritten_ = true;
        if (ok_ && !WriteAll(filled, n)) ok_ = false;
        return filled;
      }
      thread_ = std::thread([this] { Run(); });
    }
    std::unique_lock lock(m_);
    if (ok_) {
      full_.push_back({filled, n});
    } else {
      free_.push_back(filled);  // after a failure nothing more is written
    }
    cv_.notify_all();
    cv_.wait(lock, [this] { return !free_.empty(); });
    uint8_t* next = free_.front();
    free_.pop_front();
    return next;
  }
  // Waits until every block taken so far is written; true when all were.
  bool Finish() override {
    Stop();
    return ok_;
  }
  // The system's error number of the failed write (a full disk for the test seam).
  int Error() const override { return error_; }

 private:
  static constexpr size_t kBlock = size_t{1} << 22;
  static constexpr size_t kBuffers = 4;

  void Run() {
    std::unique_lock lock(m_);
    for (;;) {
      cv_.wait(lock, [this] { return !full_.empty() || done_; });
      if (full_.empty()) return;
      const auto [data, n] = full_.front();
      full_.pop_front();
      const bool good = ok_;
      lock.unlock();
      const bool wrote = good && WriteAll(data, n);
      lock.lock();
      if (!wrote) ok_ = false;
      free_.push_back(data);
      cv_.notify_all();
    }
  }

  bool WriteAll(const uint8_t* p, size_t n) {
    size_t chunk = n;
    if (limit_) {
      const size_t room = *limit_ > written_ ? *limit_ - written_ : 0;
      if (chunk > room) chunk = room;
    }
    if (chunk > 0 && !WriteFully(file_, p, chunk, error_)) return false;
    written_ += chunk;
    if (chunk < n) {
      error_ = SystemErrorOf(SystemFailure::DiskFull);
      return false;
    }
    return true;
  }

  void Stop() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard lock(m_);
      done_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }

  const FileHandle file_;
  const std::optional<size_t> limit_;
  size_t written_ = 0;  // by the first block's writer, then by the writing thread only
  std::array<std::unique_ptr<uint8_t[]>, kBuffers> pool_;
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::pair<uint8_t*, size_t>> full_;
  std::deque<uint8_t*> free_;
  bool ok_ = true;
  int error_ = 0;  // written by whichever thread saw the failure, read after Stop
  bool done_ = false;
  bool firstWritten_ = false;  // the first block went out without the thread
  std::thread thread_;
};

}  // namespace

std::unique_ptr<FileBlockSink> MakeFileBlockSink(FileHandle file) {
  return std::make_unique<ThreadedFileSink>(file, tWriteFault);
}

void SetFileWriteFaultForTesting(std::optional<size_t> failAfterBytes) { tWriteFault = failAfterBytes; }

}  // namespace tenzu
