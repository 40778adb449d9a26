/*
 * Gives libcurl its memory from the C heap, with a small header in front of each block that
 * records its usable size. Large blocks take a detour: freeing one offers it to a small shared
 * pool, and a later large request searches that pool before it turns to malloc. One mutex guards
 * the pool and its counters. Callers see only the address just past the header, so a block must
 * come back through the same set of functions.
 */
#include "engine/platform/WebMemory.h"

#include <curl/curl.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Orvex {
namespace WebMemory {
namespace {

// In front of every block: its usable size. Sixteen bytes keep the
// caller's part as aligned as malloc's.
struct alignas(16) Header {
  std::size_t mCapacity;
};
static_assert(sizeof(Header) == 16, "the header keeps 16-byte alignment");

struct Kept {
  std::mutex mLock;  // guards everything below
  Header* mBlocks[kMaxKeptBlocks] = {};
  std::size_t mCount = 0;
  std::size_t mBytes = 0;
};

Kept& TheKept() {
  // Never destroyed: libcurl may free blocks while the program ends.
  static Kept* kept = new Kept();
  return *kept;
}

Header* HeaderOf(void* block) { return static_cast<Header*>(block) - 1; }

void* Fresh(std::size_t bytes) {
  // Near the top of the range the sum with the header would wrap, and malloc would return a block
  // far too small.
  if (bytes > static_cast<std::size_t>(-1) - sizeof(Header)) return nullptr;
  Header* header = static_cast<Header*>(std::malloc(sizeof(Header) + bytes));
  if (header == nullptr) return nullptr;
  header->mCapacity = bytes;
  return header + 1;
}

// A kept block of at least `bytes` and at most four times as large (the
// smallest that fits), taken out; null when none fits.
void* TakeKept(std::size_t bytes) {
  Kept& kept = TheKept();
  std::lock_guard<std::mutex> hold(kept.mLock);
  std::size_t best = kept.mCount;
  for (std::size_t i = 0; i < kept.mCount; ++i) {
    const std::size_t capacity = kept.mBlocks[i]->mCapacity;
    // The upper bound stops a small request from tying up a huge block: for 256 KiB a 1 MiB block
    // is accepted, a 2 MiB one refused.
    if (capacity < bytes || capacity / 4 > bytes) continue;
    if (best == kept.mCount || capacity < kept.mBlocks[best]->mCapacity) best = i;
  }
  if (best == kept.mCount) return nullptr;
  Header* header = kept.mBlocks[best];
  // The last entry fills the gap, as order has no meaning here; slots from mCount on are never
  // read.
  kept.mBlocks[best] = kept.mBlocks[--kept.mCount];
  kept.mBytes -= header->mCapacity;
  return header + 1;
}

// True when the block is kept now.
bool Keep(Header* header) {
  Kept& kept = TheKept();
  std::lock_guard<std::mutex> hold(kept.mLock);
  // mBytes never exceeds kMaxKeptBytes, so the subtraction cannot wrap. With 8 MiB kept, a 2 MiB
  // block still fits and a 3 MiB block goes back to the heap.
  if (kept.mCount == kMaxKeptBlocks || header->mCapacity > kMaxKeptBytes - kept.mBytes) return false;
  kept.mBlocks[kept.mCount++] = header;
  kept.mBytes += header->mCapacity;
  return true;
}

}  // namespace

void* Allocate(std::size_t bytes) {
  if (bytes >= kLargeBytes) {
    void* block = TakeKept(bytes);
    if (block != nullptr) return block;
  }
  return Fresh(bytes);
}

void Free(void* block) {
  if (block == nullptr) return;
  Header* header = HeaderOf(block);
  if (header->mCapacity >= kLargeBytes && Keep(header)) return;
  std::free(header);
}

void* Reallocate(void* block, std::size_t bytes) {
  if (block == nullptr) return Allocate(bytes);
  Header* header = HeaderOf(block);
  const std::size_t capacity = header->mCapacity;
  // With both sizes small the pool is not involved and the heap may grow the block in place.
  if (capacity < kLargeBytes && bytes < kLargeBytes) {
    Header* grown = static_cast<Header*>(std::realloc(header, sizeof(Header) + bytes));
    if (grown == nullptr) return nullptr;
    grown->mCapacity = bytes;
    return grown + 1;
  }
  // A large block that still fits stays; else the bytes move.
  if (bytes <= capacity && capacity / 4 <= bytes) return block;
  // A 1 MiB block cut to 256 KiB stayed above; cut to 100 KiB it moves here, which frees the big
  // block for reuse. If this allocation fails, the old block is untouched and still the caller's.
  void* moved = Allocate(bytes);
  if (moved == nullptr) return nullptr;
  std::memcpy(moved, block, capacity < bytes ? capacity : bytes);
  Free(block);
  return moved;
}

char* Duplicate(const char* text) {
  const std::size_t bytes = std::strlen(text) + 1;
  char* copy = static_cast<char*>(Allocate(bytes));
  if (copy != nullptr) std::memcpy(copy, text, bytes);
  return copy;
}

void* AllocateZeroed(std::size_t count, std::size_t bytes) {
  // Refuses a product that would overflow; the zero test protects the division.
  if (bytes != 0 && count > static_cast<std::size_t>(-1) / bytes) return nullptr;
  void* block = Allocate(count * bytes);
  // A block from the pool still holds its previous contents, so clearing cannot be skipped.
  if (block != nullptr) std::memset(block, 0, count * bytes);
  return block;
}

std::size_t KeptBlocks() {
  Kept& kept = TheKept();
  std::lock_guard<std::mutex> hold(kept.mLock);
  return kept.mCount;
}

std::size_t KeptBytes() {
  Kept& kept = TheKept();
  std::lock_guard<std::mutex> hold(kept.mLock);
  return kept.mBytes;
}

void ReleaseKept() {
  Kept& kept = TheKept();
  std::lock_guard<std::mutex> hold(kept.mLock);
  for (std::size_t i = 0; i < kept.mCount; ++i) std::free(kept.mBlocks[i]);
  kept.mCount = 0;
  kept.mBytes = 0;
}

}  // namespace WebMemory

void InitializeCurl() {
  static std::once_flag once;
  // Threads arriving during the set-up wait here until it has finished.
  std::call_once(once, [] {
    curl_global_init_mem(CURL_GLOBAL_ALL, WebMemory::Allocate, WebMemory::Free, WebMemory::Reallocate,
                         WebMemory::Duplicate, WebMemory::AllocateZeroed);
  });
}

}  // namespace Orvex
