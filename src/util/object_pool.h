// Objects kept for reuse across threads: a thread takes one (or a fresh one
// when none is free) and gives it back when done, so that memory costly to
// make (large buffers, a header's bytes) serves file after file.
//
// Kept in one pool with a lock, not per thread: objects with destructors
// held in thread-local storage are freed as each thread ends, which some
// platforms' runtimes do after the storage itself is gone.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace tenzu {

// The pool's lock, kept out of this header so that units working on bytes
// take no threading header with it.
class PoolLock {
 public:
  PoolLock();
  ~PoolLock();
  void Lock();
  void Unlock();

 private:
  struct Mutex;
  std::unique_ptr<Mutex> mutex_;
};

template <class T>
class ObjectPool {
 public:
  // At most `keep` objects wait in the pool; more given back are freed.
  explicit ObjectPool(size_t keep) : keep_(keep) { free_.reserve(keep); }

  // An object from the pool, or nullptr when none waits.
  std::unique_ptr<T> Take() {
    lock_.Lock();
    std::unique_ptr<T> object;
    if (!free_.empty()) {
      object = std::move(free_.back());
      free_.pop_back();
    }
    lock_.Unlock();
    return object;
  }

  void Give(std::unique_ptr<T> object) {
    if (!object) return;
    lock_.Lock();
    if (free_.size() < keep_) {
      free_.push_back(std::move(object));  // reserved below: no allocation can throw here
    }
    lock_.Unlock();
  }

 private:
  PoolLock lock_;
  std::vector<std::unique_ptr<T>> free_;
  size_t keep_;
};

}  // namespace tenzu
