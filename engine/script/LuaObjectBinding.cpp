/*
 * Gives native objects a proxy table in the script state and settles which side keeps them alive.
 * BindObject builds the proxy, its metatable and a userdata anchor, then enters the proxy in
 * registry tables keyed by the object's address; the other operations find it again through
 * StateOf and PushProxy. The binding record, linked into the manager's list, carries the ownership
 * flag and the reference count, while the anchor carries the object pointer that script calls go
 * through. Either end may go first: UnbindObject clears the anchor, and the anchor's finaliser
 * deletes the object unless native code still has a claim on it.
 */
#include <lua.hpp>

#include "engine/script/LuaProxyLayout.h"
#include "engine/script/LuaScriptManager.h"
#include "engine/script/ScriptBinding.h"
#include "engine/script/ScriptObject.h"

namespace Orvex {

// Reaches the object through the anchor slot of the table's metatable and leaves the stack as it
// was. A proxy whose object has been unbound gives null, since its anchor is still there but
// empty.
ScriptObject* LuaScriptManager::ObjectAt(lua_State* state, int index) {
  if (lua_type(state, index) != LUA_TTABLE || !lua_getmetatable(state, index)) return _null;
  lua_rawgeti(state, -1, kAnchorSlot);
  ProxyAnchor* anchor = AnchorAt(state, -1);
  lua_pop(state, 2);
  return anchor != _null ? anchor->mObject : _null;
}

void LuaScriptManager::LinkBinding(ScriptBinding* binding) {
  binding->mPrev = _null;
  binding->mNext = mBindings;
  if (mBindings != _null) mBindings->mPrev = binding;
  mBindings = binding;
}

// A binding without a predecessor moves the head only if it is the head, so one whose links are
// already null passes through without touching the list.
void LuaScriptManager::UnlinkBinding(ScriptBinding* binding) {
  if (binding->mPrev != _null) {
    binding->mPrev->mNext = binding->mNext;
  } else if (mBindings == binding) {
    mBindings = binding->mNext;
  }
  if (binding->mNext != _null) binding->mNext->mPrev = binding->mPrev;
  binding->mPrev = binding->mNext = _null;
}

// The gate for the operations below: it gives a state only for an object bound by this manager,
// with a live anchor and a known state record. While the manager is closing it gives null, which
// turns those operations into no-ops. The record is written only on success.
lua_State* LuaScriptManager::StateOf(ScriptObject* object, const StateRecord** record) {
  if (object == _null || mClosing) return _null;
  ScriptBinding* binding = object->Binding();
  if (binding == _null || binding->mManager != this || binding->mAnchor == _null) return _null;
  const StateRecord* found = RecordOf(binding->mStateIndex);
  if (found == _null) return _null;
  if (record != _null) *record = found;
  return found->mState;
}

// Takes the value on top of the stack and removes it; nil deletes the entry. With the table and
// key pushed above it, the value sits at -3, and the final pop drops both the table and the
// original.
void LuaScriptManager::SetObjectEntry(lua_State* state, _long tableRef, ScriptObject* object) {
  lua_rawgeti(state, LUA_REGISTRYINDEX, tableRef);
  lua_pushlightuserdata(state, object);
  lua_pushvalue(state, -3);
  lua_rawset(state, -3);
  lua_pop(state, 2);
}

// Pushes exactly one value whatever the result, so callers must pop it on false too.
_bool LuaScriptManager::PushProxy(lua_State* state, ScriptObject* object) {
  const StateRecord* record = _null;
  if (StateOf(object, &record) != state || record == _null) {
    lua_pushnil(state);
    return _false;
  }
  lua_rawgeti(state, LUA_REGISTRYINDEX, record->mObjectsRef);
  lua_pushlightuserdata(state, object);
  lua_rawget(state, -2);
  lua_remove(state, -2);
  return lua_type(state, -1) == LUA_TTABLE;
}

// Gives up native ownership: with the flag cleared and no counted references left, AnchorFinaliser
// is free to delete the object.
void LuaScriptManager::HandOver(lua_State* state, ScriptObject* object) {
  const StateRecord* record = _null;
  if (StateOf(object, &record) != state || record == _null) return;
  ScriptBinding* binding = object->Binding();
  if (binding->mOwned == 0) return;
  binding->mOwned = 0;
  lua_pushnil(state);
  SetObjectEntry(state, record->mOwnedRef, object);
}

// Pushes one value: the member itself, or for a native method a closure tied to this object. A
// relative value index is made absolute here, but anchor and proxy are used after further pushes
// and must already be absolute.
void LuaScriptManager::PushMember(lua_State* state, int value, int anchor, int proxy) {
  if (value < 0 && value > LUA_REGISTRYINDEX) value += lua_gettop(state) + 1;
  if (lua_type(state, value) != LUA_TFUNCTION || lua_tocfunction(state, value) != MethodThunk) {
    lua_pushvalue(state, value);
    return;
  }
  // A native method: a closure of the object's own, which finds its object
  // without looking for it when called on this proxy.
  lua_getupvalue(state, value, 1);
  lua_pushvalue(state, anchor);
  lua_pushvalue(state, proxy);
  // The order is what ObjectMethodThunk reads: function, anchor, proxy. IsMemberCopy also compares
  // the first and third to recognise such a copy.
  lua_pushcclosure(state, ObjectMethodThunk, 3);
}

ScriptObject* LuaScriptManager::BindObject(const _chara* className, ScriptObject* object, _bool ownTable) {
  if (object == _null || object->Binding() != _null || mLuaState == _null || mClosing) return object;
  lua_State* state = mLuaState;
  const StateRecord& record = mStates[_dword(mCurrentState)];
  // Asked before the binding is allocated, so a refusal leaves the object simply unbound.
  if (!lua_checkstack(state, 16)) return object;

  ScriptBinding* binding = new ScriptBinding;
  binding->mOwnTable = ownTable ? 1 : 0;
  binding->mManager = this;
  binding->mStateIndex = mCurrentState;
  binding->mObject = object;
  object->SetBinding(binding);
  LinkBinding(binding);

  // The pushes below must fill these slots in exactly this order. With 3 values already on the
  // stack, the proxy is at 4, the class table at 5, the anchor at 6, the own table at 7 and the
  // getter at 8.
  const int top = lua_gettop(state);
  const int proxy = top + 1;
  const int meta = top + 2;
  const int anchorIndex = top + 3;
  const int ownIndex = top + 4;
  const int getter = top + 5;
  lua_newtable(state);
  // Pushes the class table whether it is created now or was registered under this name before, so
  // objects of one class share it.
  luaL_newmetatable(state, className);
  ClassRecord* classRecord = ClassRecordOf(state, meta);

  // The fields are filled before the metatable goes on, so a finaliser it carries cannot meet an
  // unset block.
  ProxyAnchor* anchor = static_cast<ProxyAnchor*>(lua_newuserdata(state, sizeof(ProxyAnchor)));
  anchor->mMarker = ProxyAnchor::kMarker;
  anchor->mObject = object;
  anchor->mOwnTable = binding->mOwnTable;
  anchor->mManager = this;
  anchor->mClass = classRecord;
  lua_rawgeti(state, LUA_REGISTRYINDEX, record.mAnchorMetaRef);
  lua_setmetatable(state, anchorIndex);

  // E: the object's own table, which then holds the member copies.
  if (ownTable) {
    lua_newtable(state);
  } else {
    // Nil keeps the slot occupied, so the getter still lands at its fixed index.
    lua_pushnil(state);
  }
  const int holder = ownTable ? ownIndex : proxy;
  lua_pushvalue(state, anchorIndex);
  lua_pushvalue(state, proxy);
  lua_pushvalue(state, meta);
  lua_pushcclosure(state, ObjectGetter, 3);

  // The object's copies of the class members.
  lua_pushnil(state);
  while (lua_next(state, meta) != 0) {
    // Light userdata keys hold accessors and internal links, which are not members. The writes go
    // to the holder, not to the table being walked, so lua_next stays valid.
    if (lua_type(state, -2) != LUA_TLIGHTUSERDATA) {
      lua_pushvalue(state, -2);
      PushMember(state, -2, anchorIndex, proxy);
      lua_rawset(state, holder);
    }
    lua_pop(state, 1);
  }
  // Records holder and proxy with the class, if it keeps such a table, so that SetClassMember can
  // refresh this object's copies when a class member is assigned later.
  lua_pushlightuserdata(state, reinterpret_cast<void*>(kInstancesKey));
  lua_rawget(state, meta);
  if (lua_type(state, -1) == LUA_TTABLE) {
    lua_pushvalue(state, holder);
    lua_pushvalue(state, proxy);
    lua_rawset(state, -3);
  }
  lua_settop(state, getter);
  if (ownTable) {
    // Completes the read path: proxy, own table with the member copies, then the getter. The
    // getter is then called with the own table as its first argument, which is why it carries the
    // proxy as an upvalue.
    lua_createtable(state, 0, 1);
    lua_pushstring(state, "__index");
    lua_pushvalue(state, getter);
    lua_rawset(state, -3);
    lua_setmetatable(state, ownIndex);
  }

  lua_createtable(state, 3, 4);
  const int proxyMeta = lua_gettop(state);
  lua_pushstring(state, "__index");
  lua_pushvalue(state, ownTable ? ownIndex : getter);
  lua_rawset(state, proxyMeta);
  lua_pushstring(state, "__newindex");
  lua_pushvalue(state, anchorIndex);
  lua_pushvalue(state, meta);
  lua_pushvalue(state, ownIndex);
  lua_pushcclosure(state, ObjectSetter, 3);
  lua_rawset(state, proxyMeta);
  for (const char* field : {"__tostring", "__metatable"}) {
    lua_pushstring(state, field);
    // The name is pushed twice because the lookup consumes one and the store needs the other. A
    // field the class lacks comes back as nil and stays unset.
    lua_pushvalue(state, -1);
    lua_rawget(state, meta);
    lua_rawset(state, proxyMeta);
  }
  lua_pushvalue(state, anchorIndex);
  lua_rawseti(state, proxyMeta, kAnchorSlot);
  lua_pushvalue(state, ownIndex);
  lua_rawseti(state, proxyMeta, kOwnTableSlot);
  lua_pushvalue(state, meta);
  lua_rawseti(state, proxyMeta, kClassSlot);
  lua_setmetatable(state, proxy);
  binding->mAnchor = anchor;

  lua_pushvalue(state, proxy);
  SetObjectEntry(state, record.mObjectsRef, object);
  lua_pushvalue(state, proxy);
  SetObjectEntry(state, record.mOwnedRef, object);
  lua_settop(state, top);
  return object;
}

void LuaScriptManager::UnbindObject(ScriptObject* object) {
  if (object == _null) return;
  ScriptBinding* binding = object->Binding();
  if (binding == _null) return;
  const StateRecord* record = _null;
  // Must be asked while the binding is still attached. Without a usable state no script call is
  // made and only the anchor is cleared.
  lua_State* state = StateOf(object, &record);
  if (state != _null) {
    // The proxy may outlive the object: it no longer reaches it.
    binding->mAnchor->mObject = _null;
    // The keys are addresses, so an entry left behind would stand under whatever object is
    // allocated there next.
    const _long tables[] = {record->mObjectsRef, record->mOwnedRef, record->mKeptRef};
    for (_long table : tables) {
      lua_pushnil(state);
      SetObjectEntry(state, table, object);
    }
    while (!binding->mHolds.IsEmpty()) {
      luaL_unref(state, LUA_REGISTRYINDEX, binding->mHolds.Front());
      binding->mHolds.Dequeue();
    }
  } else if (binding->mAnchor != _null) {
    binding->mAnchor->mObject = _null;
  }
  if (binding->mManager == this) UnlinkBinding(binding);
  object->SetBinding(_null);
  delete binding;
}

// The release hook: the anchor's finaliser runs once its proxy is
// unreachable. Objects that native code still owns or references are left
// alone; the others are deleted.
int LuaScriptManager::AnchorFinaliser(lua_State* state) {
  ProxyAnchor* anchor = AnchorAt(state, 1);
  if (anchor == _null || anchor->mObject == _null) return 0;
  ScriptObject* object = anchor->mObject;
  // Both links are cut before the delete. With the binding's anchor null, StateOf refuses the
  // object, so an unbind during its destruction touches no script tables in the middle of a
  // collection.
  anchor->mObject = _null;
  ScriptBinding* binding = object->Binding();
  if (binding != _null) {
    binding->mAnchor = _null;
    if (binding->mOwned != 0 || binding->mRefCount > 0) return 0;
  }
  delete object;
  return 0;
}

// Stores the child's proxy in the parent's under the child's address, so the child stays reachable
// as long as the parent's proxy does; only then is native ownership given up. Objects of different
// states are left unlinked.
ScriptObject* LuaScriptManager::AttachObject(ScriptObject* parent, ScriptObject* child) {
  lua_State* state = StateOf(parent, _null);
  if (state == _null || StateOf(child, _null) != state) return child;
  if (PushProxy(state, parent)) {
    lua_pushlightuserdata(state, child);
    PushProxy(state, child);
    lua_rawset(state, -3);
  }
  lua_pop(state, 1);
  HandOver(state, child);
  return child;
}

// Once the entry is gone and ownership handed over, the child can be collected unless something
// else still refers to it.
void LuaScriptManager::DetachObject(ScriptObject* parent, ScriptObject* child) {
  lua_State* state = StateOf(parent, _null);
  if (state == _null) return;
  if (PushProxy(state, parent)) {
    lua_pushlightuserdata(state, child);
    lua_pushnil(state);
    lua_rawset(state, -3);
  }
  lua_pop(state, 1);
  HandOver(state, child);
}

ScriptObject* LuaScriptManager::HoldObject(ScriptObject* object) {
  lua_State* state = StateOf(object, _null);
  if (state == _null) return object;
  if (PushProxy(state, object)) {
    // Each hold takes a registry reference of its own, so two holds need two calls of
    // UnholdObject. luaL_ref also pops the proxy.
    object->Binding()->mHolds.Enqueue(luaL_ref(state, LUA_REGISTRYINDEX));
  } else {
    lua_pop(state, 1);
  }
  return object;
}

void LuaScriptManager::UnholdObject(ScriptObject* object) {
  lua_State* state = StateOf(object, _null);
  if (state == _null) return;
  Queue<_long>& holds = object->Binding()->mHolds;
  if (holds.IsEmpty()) return;
  luaL_unref(state, LUA_REGISTRYINDEX, holds.Front());
  holds.Dequeue();
}

ScriptObject* LuaScriptManager::AddObjectRef(ScriptObject* object) {
  const StateRecord* record = _null;
  lua_State* state = StateOf(object, &record);
  if (state == _null) return object;
  ScriptBinding* binding = object->Binding();
  // Only the first reference writes the kept entry and only the last release removes it: three
  // adds and three releases touch the table twice.
  if (++binding->mRefCount == 1) {
    // Referenced objects are kept: their proxy stays reachable.
    PushProxy(state, object);
    SetObjectEntry(state, record->mKeptRef, object);
  }
  return object;
}

void LuaScriptManager::ReleaseObjectRef(ScriptObject* object) {
  const StateRecord* record = _null;
  lua_State* state = StateOf(object, &record);
  if (state == _null) return;
  ScriptBinding* binding = object->Binding();
  // A surplus release is ignored, so the count does not drop below zero.
  if (binding->mRefCount == 0) return;
  if (--binding->mRefCount == 0) {
    lua_pushnil(state);
    SetObjectEntry(state, record->mKeptRef, object);
  }
}

}  // namespace Orvex
