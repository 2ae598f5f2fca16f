/*
 * Defines the lock where Mutex is a complete type, as unique_ptr needs to delete it.
 */
#include "util/object_pool.h"

#include <mutex>

namespace tenzu {

struct PoolLock::Mutex {
  std::mutex m;
};

PoolLock::PoolLock() : mutex_(std::make_unique<Mutex>()) {}
PoolLock::~PoolLock() = default;
void PoolLock::Lock() { mutex_->m.lock(); }
void PoolLock::Unlock() { mutex_->m.unlock(); }

}  // namespace tenzu
