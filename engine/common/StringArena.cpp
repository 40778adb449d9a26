/*
 * Serves short runs of UTF-16 units by moving a fill mark through blocks that stay allocated until
 * destruction, so no run is given back on its own.
 */
#include "engine/common/StringArena.h"

#include "engine/common/Memory.h"

namespace Orvex {

namespace {

StringArena* sInstalled = _null;

}  // namespace

StringArena::StringArena() : mBlocks(), mBlockIndex(0), mUsed(0) {}

StringArena::~StringArena() {
  for (_char* block : mBlocks) {
    HeapFree(block);
  }
  // Keeps Installed() from returning a destroyed arena.
  if (sInstalled == this) {
    sInstalled = _null;
  }
}

_char* StringArena::Carve(_dword units) {
  if (units == 0 || units > kBlockUnits) {
    return _null;
  }
  // A run never spans two blocks: with 1,000 units used, a request for 30 starts the next block
  // and leaves 24 unused.
  if (mBlockIndex < kBlockCount && mUsed + units > kBlockUnits) {
    ++mBlockIndex;
    mUsed = 0;
  }
  if (mBlockIndex >= kBlockCount) {
    return _null;
  }
  if (mBlocks[mBlockIndex] == _null) {
    mBlocks[mBlockIndex] = static_cast<_char*>(HeapAllocate(kBlockUnits * sizeof(_char)));
    if (mBlocks[mBlockIndex] == _null) {
      return _null;
    }
  }
  _char* result = mBlocks[mBlockIndex] + mUsed;
  mUsed += units;
  return result;
}

void StringArena::Rewind() {
  mBlockIndex = 0;
  mUsed = 0;
}

void StringArena::Install(StringArena* arena) { sInstalled = arena; }

StringArena* StringArena::Installed() { return sInstalled; }

}  // namespace Orvex
