#include "engine/common/MainThread.h"

#include <atomic>
#include <thread>

namespace Orvex {

namespace {

// A default id names no thread.
std::atomic<std::thread::id> sMainThread{std::thread::id()};

}  // namespace

void SetMainThread() { sMainThread.store(std::this_thread::get_id()); }

void ClearMainThread() { sMainThread.store(std::thread::id()); }

_bool IsMainThread() { return sMainThread.load() == std::this_thread::get_id(); }

}  // namespace Orvex
