/*
 * Charges every change in the Lua heap's size to the script place being executed. TrackAllocations
 * swaps the state's allocator for TrackingAllocator, AllocationHook keeps mAllocKey at the current
 * place, and the allocator adds to the record under that key. mAllocRecord caches that record and
 * must be null whenever the key changes or the map is cleared. Stopping restores the base
 * allocator and prints the totals.
 */
#include <lua.hpp>

#include <algorithm>

#include "engine/common/Print.h"
#include "engine/common/StringEncoding.h"
#include "engine/common/StringFormatter.h"
#include "engine/script/LuaScriptManager.h"

namespace Orvex {

namespace {

const _dword kKeyUnits = 512;

// The key text of a place in the scripts: "%ls:%d:%ls" (source without its
// leading at-sign, line, function name).
void FormatPlace(_char* key, const char* source, int line, const char* name) {
  _char sourceText[256];
  _char nameText[128];
  if (source != _null && source[0] == '@') ++source;
  StringEncoding::Utf8ToWide(sourceText, 256, source != _null ? source : "");
  StringEncoding::Utf8ToWide(nameText, 128, name != _null ? name : "?");
  StringFormatter::FormatBuffer(key, kKeyUnits, u"%ls:%d:%ls", sourceText, line, nameText);
}

}  // namespace

// The state's allocator, wrapped: every change of the allocated size is
// added to the record of the place the scripts are at.
void* LuaScriptManager::TrackingAllocator(void* data, void* block, size_t oldSize, size_t newSize) {
  LuaScriptManager* manager = static_cast<LuaScriptManager*>(data);
  lua_Alloc base = reinterpret_cast<lua_Alloc>(manager->mBaseAllocator);
  void* result = base(manager->mBaseAllocatorData, block, oldSize, newSize);
  // A failed request changes no size and is not counted; a null result for size 0 is a normal
  // free.
  if (newSize != 0 && result == _null) return result;
  // The old size counts only for an existing block: growing 100 bytes to 160 adds 60, and freeing
  // those 160 subtracts 160.
  const _long change = _long(newSize) - (block != _null ? _long(oldSize) : 0);
  if (change == 0) return result;
  if (manager->mAllocRecord == _null) {
    auto* entry = manager->mAllocations.Find(manager->mAllocKey);
    if (entry == _null) {
      entry = manager->mAllocations.Insert(manager->mAllocKey);
      // Without room for a record the memory is still handed out, just uncounted.
      if (entry == _null) return result;
    }
    manager->mAllocRecord = &entry->mValue;
  }
  // A free lowers the total of the place that runs it, not of the place that allocated the block.
  manager->mAllocRecord->mTotal += change;
  manager->mAllocRecord->mCount += 1;
  return result;
}

void LuaScriptManager::AllocationHook(lua_State* state, lua_Debug* debug) {
  if (lua_getinfo(state, "Sln", debug) == 0) return;
  _char key[kKeyUnits];
  FormatPlace(key, debug->source, debug->currentline, debug->name);
  // Staying at the same place keeps the cached record and saves a map lookup.
  if (mAllocKey == key) return;
  mAllocKey = key;
  mAllocRecord = _null;
}

void LuaScriptManager::TrackAllocations(_long threshold) {
  if (mLuaState == _null) return;
  const _bool tracking = mAllocThreshold > 0;
  if (threshold > 0) {
    if (!tracking) {
      lua_Alloc base = lua_getallocf(mLuaState, &mBaseAllocatorData);
      mBaseAllocator = reinterpret_cast<void*>(base);
      _char key[kKeyUnits];
      FormatPlace(key, "", 0, "");
      mAllocKey = key;
      mAllocRecord = _null;
      lua_setallocf(mLuaState, TrackingAllocator, this);
    }
    mAllocThreshold = threshold;
    InstallHook();
    return;
  }
  if (tracking) {
    lua_setallocf(mLuaState, reinterpret_cast<lua_Alloc>(mBaseAllocator), mBaseAllocatorData);
    mAllocRecord = _null;
  }
  // The dump filters by mAllocThreshold and reads mAllocations, so it has to run before both are
  // reset.
  DumpAllocations();
  mAllocThreshold = -1;
  mAllocations.Clear();
  InstallHook();
}

void LuaScriptManager::DumpAllocations() {
  struct Item {
    const String* mKey;
    const AllocationRecord* mRecord;
  };
  Array<Item> items;
  for (auto* entry = mAllocations.Head(); entry != _null; entry = entry->Next()) {
    if (entry->mValue.mTotal >= mAllocThreshold) items.Add(Item{&entry->mKey, &entry->mValue});
  }
  std::stable_sort(items.begin(), items.end(),
                   [](const Item& a, const Item& b) { return a.mRecord->mTotal > b.mRecord->mTotal; });
  PrintTrace(u"[LS] Dump Lua Alloc Begin");
  PrintTrace(u"[LS] Order by total alloc size (byte)");
  for (const Item& item : items) {
    const AllocationRecord& record = *item.mRecord;
    // Columns are place, net bytes, number of changes and average: 300 bytes over 4 changes print
    // 75.
    PrintTrace(u"%ls\t\t%d\t%d\t%d", item.mKey->Str(), int(record.mTotal), int(record.mCount),
               int(record.mTotal / _long(record.mCount)));
  }
  PrintTrace(u"[LS] Dump Lua Alloc End");
}

}  // namespace Orvex
