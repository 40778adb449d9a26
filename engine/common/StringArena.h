#pragma once

#include "engine/common/Types.h"

namespace Orvex {

// A main-thread scratch store for short texts: 64 blocks of 1,024 units,
// each allocated the first time it is used. A String buffer carved from it
// is not owned by the String (capacity 0) and stays valid until the owner
// rewinds or destroys the arena.
//
// One global slot names the installed arena (none by default). An owner
// installs its arena around one operation and removes it afterwards; only
// buffers requested on the main thread (see MainThread.h) come from it.
class StringArena {
 public:
  static constexpr _dword kBlockCount = 64;
  static constexpr _dword kBlockUnits = 1024;

  StringArena();
  ~StringArena();
  StringArena(const StringArena&) = delete;
  StringArena& operator=(const StringArena&) = delete;

  // units consecutive code units, or null when units > kBlockUnits, units
  // is 0, the arena is exhausted or a block could not be allocated.
  _char* Carve(_dword units);
  // Back to the first block, nothing used; blocks are kept for reuse.
  void Rewind();

  _dword BlockIndex() const { return mBlockIndex; }
  _dword UsedUnits() const { return mUsed; }

  // The installed arena (null for none).
  static void Install(StringArena* arena);
  static StringArena* Installed();

 private:
  _char* mBlocks[kBlockCount];
  _dword mBlockIndex;
  _dword mUsed;
};

// Installs an arena for the lifetime of the scope and clears the slot after.
class StringArenaScope {
 public:
  explicit StringArenaScope(StringArena& arena) { StringArena::Install(&arena); }
  ~StringArenaScope() { StringArena::Install(_null); }
  StringArenaScope(const StringArenaScope&) = delete;
  StringArenaScope& operator=(const StringArenaScope&) = delete;
};

}  // namespace Orvex
