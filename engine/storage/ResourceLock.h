#pragma once

#include <mutex>

namespace Orvex {

// The one lock of a resource manager, shared with every archive and stream
// it makes. Recursive: a manager operation calls archive operations, and an
// archive operation reads through its streams, each taking the lock again.
using ResourceLock = std::recursive_mutex;

// Holds a lock for a scope; a null lock (an archive or stream made outside
// any manager, used on one thread) holds nothing.
class LockScope {
 public:
  explicit LockScope(ResourceLock* lock) : mLock(lock) {
    if (mLock != nullptr) mLock->lock();
  }
  ~LockScope() {
    if (mLock != nullptr) mLock->unlock();
  }
  LockScope(const LockScope&) = delete;
  LockScope& operator=(const LockScope&) = delete;

 private:
  ResourceLock* mLock;
};

}  // namespace Orvex
