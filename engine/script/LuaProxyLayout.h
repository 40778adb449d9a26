#pragma once

#include <cstdint>

// How proxies and class tables are laid out in the script state.
//
// A proxy's metatable is a table of its own: the class's "__index",
// "__newindex", "__tostring" and "__metatable" fields, and in its array part
// the anchor userdata, the object's own table (own-table objects only) and
// the class metatable M.
//
// Property accessors live in M under light-userdata keys derived from the
// address of the interned name text (getter: the address, setter: the
// address + 1; interned texts are 8-byte aligned, so the two never meet
// another key). The catch-all accessor uses M's own address instead.

namespace Orvex {

const int kAnchorSlot = 1;
const int kOwnTableSlot = 2;
const int kClassSlot = 3;

// Y[light userdata 1] = M in a class's member table.
const std::uintptr_t kMemberTableClassKey = 1;

inline const void* GetterKey(const void* key) { return key; }
inline const void* SetterKey(const void* key) {
  return reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(key) | 1u);
}
inline const void* CatchAllKey(const void* meta) { return meta; }

}  // namespace Orvex
