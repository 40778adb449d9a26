/*
 * Creates, selects and closes the Lua states that scripts run in. Creating a state fills its
 * registry with the tables and metatables that binding and dispatch use, and stores their
 * references in an entry of mStates, whose index then names the state. Selecting a state copies
 * its pointer and main references into members of the manager, so work on the current state needs
 * no lookup. Teardown closes the states created here, while a state passed in from outside stays
 * open and only has its ties to the manager cut.
 */
#include "engine/script/LuaScriptManager.h"

#include <lua.hpp>

#include "engine/common/Kernel.h"
#include "engine/common/Memory.h"
#include "engine/common/Print.h"
#include "engine/script/LuaConfig.h"
#include "engine/script/LuaProxyLayout.h"
#include "engine/script/ScriptBinding.h"
#include "engine/script/ScriptObject.h"

namespace Orvex {

namespace {

const _dword kUtf8ScratchBytes = 1024;

// The libraries a script state gets: no io, os, package or ffi.
const luaL_Reg kLibraries[] = {
    {"", luaopen_base},  // with coroutine
    {LUA_TABLIBNAME, luaopen_table},
    {LUA_STRLIBNAME, luaopen_string},
    {LUA_MATHLIBNAME, luaopen_math},
    {LUA_BITLIBNAME, luaopen_bit},
    {LUA_DBLIBNAME, luaopen_debug},
    {LUA_JITLIBNAME, luaopen_jit},
};

// Runs each opener as a Lua function with its library name as the one argument and drops its
// results.
void OpenLibraries(lua_State* state) {
  for (const luaL_Reg& library : kLibraries) {
    lua_pushcfunction(state, library.func);
    lua_pushstring(state, library.name);
    lua_call(state, 1, 0);
  }
  // Scripts always run interpreted.
  luaJIT_setmode(state, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
}

// A new table with the given "__mode" under a registry reference.
_long NewWeakTable(lua_State* state, const char* mode) {
  // The first table is the result and the second becomes its metatable. luaL_ref pops the result,
  // so the stack ends at the height it started from.
  lua_newtable(state);
  lua_newtable(state);
  lua_pushstring(state, mode);
  lua_setfield(state, -2, "__mode");
  lua_setmetatable(state, -2);
  return luaL_ref(state, LUA_REGISTRYINDEX);
}

}  // namespace

LuaScriptManager::LuaScriptManager() : mProfile(397), mAllocations(397) {
  mUtf8Scratch = static_cast<_chara*>(HeapAllocate(kUtf8ScratchBytes));
  // If no state can be opened, CreateState answers -1, SwitchState rejects it and mLuaState stays
  // null.
  SwitchState(CreateState(_null));
  gKernel->SetScriptManager(this);
}

LuaScriptManager::~LuaScriptManager() {
  ReleasePendingTexts(0);
  while (!mFreeBuffers.IsEmpty()) {
    HeapFree(mFreeBuffers.Front());
    mFreeBuffers.Dequeue();
  }
  HeapFree(mUtf8Scratch);
  mUtf8Scratch = _null;
  HeapFree(mRaiseText);
  mRaiseText = _null;
  HeapFree(mClassName);
  mClassName = _null;
  if (mProfiling) DumpProfile();
  // Profile and allocation tracking end here, while the states are still open.
  if (mAllocThreshold > 0) TrackAllocations(0);

  CloseStates();

  // Class metatables refer to these records, so they are deleted only after the states have been
  // closed.
  for (ClassRecord* record : mClassRecords) delete record;
  mClassRecords.Clear(_true);
  for (LuaConfig* config : mConfigs) delete config;
  mConfigs.Clear(_true);
  if (gKernel->GetScriptManager() == this) gKernel->SetScriptManager(_null);
}

void LuaScriptManager::CloseStates() {
  mClosing = _true;
  for (StateRecord& record : mStates) {
    if (record.mOwnsState) {
      // Finalises every anchor: objects that scripts owned are deleted.
      lua_close(record.mState);
    } else {
      // The state outlives the manager: its anchors must not call back.
      lua_rawgeti(record.mState, LUA_REGISTRYINDEX, record.mAnchorMetaRef);
      // Lua looks up "__gc" when it collects a userdata, so clearing the field also covers anchors
      // that already exist.
      lua_pushnil(record.mState);
      lua_setfield(record.mState, -2, "__gc");
      lua_pop(record.mState, 1);
    }
  }
  // Objects still alive belong to native code; they no longer have a proxy.
  while (mBindings != _null) {
    // Unlinking moves mBindings on to the next entry, which is what ends the loop. Clearing both
    // directions leaves neither the anchor nor the binding with a pointer to the other side.
    ScriptBinding* binding = mBindings;
    UnlinkBinding(binding);
    if (binding->mAnchor != _null) binding->mAnchor->mObject = _null;
    binding->mAnchor = _null;
    binding->mManager = _null;
  }
  mStates.Clear(_true);
  mLuaState = _null;
  mCurrentState = -1;
}

_long LuaScriptManager::CreateState(lua_State* existing) {
  StateRecord record;
  record.mState = existing;
  if (record.mState == _null) {
    record.mState = luaL_newstate();
    if (record.mState == _null) {
      PrintTraceAndError(u"[LS] Can't open new lua state");
      return -1;
    }
    record.mOwnsState = _true;
    OpenLibraries(record.mState);
  }
  lua_State* state = record.mState;
  lua_pushlightuserdata(state, this);
  // Kept as an absolute index, because the pushes below would shift a relative one.
  const int self = lua_gettop(state);

  // Weak values let a proxy be collected although it is listed here; the owned and kept tables
  // below are strong and keep theirs alive.
  record.mObjectsRef = NewWeakTable(state, "v");
  lua_newtable(state);
  record.mOwnedRef = luaL_ref(state, LUA_REGISTRYINDEX);
  lua_newtable(state);
  record.mKeptRef = luaL_ref(state, LUA_REGISTRYINDEX);
  record.mLinksRef = NewWeakTable(state, "k");

  // Class template: "__index" falls back to an empty table after the class
  // link; "__newindex" is the class member handler.
  lua_newtable(state);
  lua_pushvalue(state, self);
  lua_newtable(state);
  lua_rawgeti(state, LUA_REGISTRYINDEX, record.mLinksRef);
  // Upvalues follow push order: 1 is the manager, 2 the empty fallback table, 3 the class links.
  lua_pushcclosure(state, ClassIndexHandler, 3);
  lua_setfield(state, -2, "__index");
  lua_pushvalue(state, self);
  lua_rawgeti(state, LUA_REGISTRYINDEX, record.mLinksRef);
  lua_pushcclosure(state, ClassMemberHandler, 2);
  lua_setfield(state, -2, "__newindex");
  record.mTemplateRef = luaL_ref(state, LUA_REGISTRYINDEX);

  // Proxy anchors: their finaliser is the release hook.
  lua_newtable(state);
  lua_pushvalue(state, self);
  lua_pushcclosure(state, AnchorFinaliser, 1);
  lua_setfield(state, -2, "__gc");
  // With false here, getmetatable in a script yields false instead of this table.
  lua_pushboolean(state, 0);
  lua_setfield(state, -2, "__metatable");
  record.mAnchorMetaRef = luaL_ref(state, LUA_REGISTRYINDEX);

  // Drops the manager pointer and anything above it, so an existing state gets its stack back at
  // its old height.
  lua_settop(state, self - 1);
  return _long(mStates.Add(record));
}

const LuaScriptManager::StateRecord* LuaScriptManager::RecordOf(_long index) const {
  if (index < 0 || _dword(index) >= mStates.Count()) return _null;
  return &mStates[_dword(index)];
}

// An invalid index is reported and leaves the current state selected.
_bool LuaScriptManager::SwitchState(_long index) {
  const StateRecord* record = RecordOf(index);
  if (record == _null) {
    PrintTraceAndError(u"[LS] Failed to switch script state to invalid index %d", index);
    return _false;
  }
  mCurrentState = index;
  mLuaState = record->mState;
  mObjectsRef = record->mObjectsRef;
  mOwnedRef = record->mOwnedRef;
  mTemplateRef = record->mTemplateRef;
  return _true;
}

void LuaScriptManager::RaiseErrorCallback(StringPtr text) {
  if (mErrorCallback != _null) mErrorCallback(text);
}

// Runs a full collection cycle, on the current state only.
void LuaScriptManager::CollectGarbage() {
  if (mLuaState != _null) lua_gc(mLuaState, LUA_GCCOLLECT, 0);
}

}  // namespace Orvex
