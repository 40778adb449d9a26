#pragma once

#include <cstdint>

#include "engine/common/Array.h"
#include "engine/script/IScriptManager.h"

// How proxies and class tables are laid out in a script state.
//
// A proxy P is a table whose metatable PMT belongs to it alone:
//   PMT.__index     = the object's getter dispatch, or E for an object with
//                     a table of its own (E's metatable then has "__index" =
//                     the getter dispatch)
//   PMT.__newindex  = the object's setter dispatch
//   PMT.__tostring, PMT.__metatable = the class's
//   PMT[1] = the anchor userdata, PMT[2] = E, PMT[3] = the class metatable M
// The holder of the object's members is P, or E when the object has one:
// it holds the object's copies of the members of M (methods, constants;
// every key that is not a light userdata), kept equal to them when M
// changes, except where a script stored a value of its own under the name.
// A member thus costs one raw lookup, and a property read goes straight
// from the holder to the getter dispatch, which knows its object without
// looking for it. Keys that are no members are never stored in P by the
// setter dispatch of an object with an own table, so its writes always
// reach the setter dispatch.
//
// M keeps the property accessors under light-userdata keys derived from the
// address of the interned name text (getter: the address, setter: the
// address + 1; interned texts are 8-byte aligned, so no two keys meet),
// the catch-all accessor under M's own address, the class's accessor record
// under kClassRecordKey and a weak table of its instances (holder → P)
// under kInstancesKey.

namespace Orvex {

const int kAnchorSlot = 1;
const int kOwnTableSlot = 2;
const int kClassSlot = 3;

// Y[light userdata 1] = M in a class's member table.
const std::uintptr_t kMemberTableClassKey = 1;
// Light-userdata keys of M (odd, below any text address).
const std::uintptr_t kClassRecordKey = 3;
const std::uintptr_t kInstancesKey = 5;

inline const void* GetterKey(const void* key) { return key; }
inline const void* SetterKey(const void* key) {
  return reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(key) | 1u);
}
inline const void* CatchAllKey(const void* meta) { return meta; }

// The native side of a class's accessors, for the dispatch handlers: the
// native functions by interned name text, and the catch-all. Lookups are
// on every property access: an open-addressed table of a power-of-two size
// kept at most half full, hashed by the text address.
struct ClassRecord {
  struct Accessor {
    ScriptFunction mGetter = nullptr;
    ScriptFunction mSetter = nullptr;
    // Registered with the standard thunk: the dispatch calls the native
    // function directly; otherwise it calls the closure stored in M.
    bool mGetterDirect = false;
    bool mSetterDirect = false;
  };
  struct Slot {
    const void* mKey = nullptr;
    Accessor mAccessor;
  };

  ClassRecord() = default;
  ClassRecord(const ClassRecord&) = delete;
  ClassRecord& operator=(const ClassRecord&) = delete;

  const Accessor* Find(const void* key) const {
    if (mSlots.IsEmpty() || key == nullptr) return nullptr;
    const _dword mask = mSlots.Count() - 1;
    const Slot* slots = mSlots.begin();  // the mask keeps every index inside
    for (_dword i = Spread(key) & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots[i];
      if (slot.mKey == key) return &slot.mAccessor;
      if (slot.mKey == nullptr) return nullptr;
    }
  }
  // The accessor of key, added when missing (null without memory).
  Accessor* Add(const void* key) {
    if (const Accessor* found = Find(key)) return const_cast<Accessor*>(found);
    if (2 * (mCount + 1) > mSlots.Count() && !Rehash(mSlots.Count() == 0 ? 16 : 2 * mSlots.Count())) return nullptr;
    const _dword mask = mSlots.Count() - 1;
    _dword i = Spread(key) & mask;
    while (mSlots[i].mKey != nullptr) i = (i + 1) & mask;
    mSlots[i].mKey = key;
    ++mCount;
    return &mSlots[i].mAccessor;
  }

  Accessor mCatchAll;
  const void* mCatchAllKey = nullptr;

 private:
  static _dword Spread(const void* key) {
    const std::uintptr_t bits = reinterpret_cast<std::uintptr_t>(key) >> 3;
    return _dword(bits * 0x9E3779B1u) >> 8;
  }
  bool Rehash(_dword capacity) {
    Array<Slot> old(mSlots);
    mSlots.Clear();
    for (_dword i = 0; i < capacity; ++i) {
      if (mSlots.Add(Slot()) == Array<Slot>::kNoIndex) return false;
    }
    mCount = 0;
    for (const Slot& slot : old) {
      if (slot.mKey != nullptr) *Add(slot.mKey) = slot.mAccessor;
    }
    return true;
  }

  Array<Slot> mSlots;
  _dword mCount = 0;
};

}  // namespace Orvex
