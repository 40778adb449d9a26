// The script-side entries of the binding: the dispatch handlers of proxies
// and class tables, and the thunks of native functions.
//
// Every function here is entered from the script runtime and may raise a
// script error, which on some targets unwinds without running destructors:
// their locals are all trivially destructible, and errors that native code
// records are raised only here, after the native function has returned.

#include <lua.hpp>

#include "engine/common/Assert.h"
#include "engine/common/Memory.h"
#include "engine/common/StringEncoding.h"
#include "engine/common/StringFormatter.h"
#include "engine/script/LuaProxyLayout.h"
#include "engine/script/LuaScriptManager.h"
#include "engine/script/ScriptBinding.h"

namespace Orvex {

namespace {

// The accessor key of the key at index 2: the address of its interned
// text, or null for any other key. Only string keys name accessors; a
// number key is left as it is (converting it in place would hand the
// catch-all "7" for 7 and store obj[1] under "1").
inline const void* KeyOf(lua_State* state) {
  return lua_type(state, 2) == LUA_TSTRING ? lua_tolstring(state, 2, _null) : _null;
}

// The accessor of a key (or the catch-all), with *catchAll telling which;
// null when there is none of the wanted kind.
// (Inlined: on the way of every property read.)
__attribute__((always_inline)) inline const ClassRecord::Accessor* AccessorOf(const ClassRecord* record,
                                                                             const void* key, _bool setter,
                                                                             _bool* catchAll) {
  if (record == _null) return _null;
  *catchAll = _false;
  const ClassRecord::Accessor* found = record->Find(key);
  if (found != _null && (setter ? found->mSetter : found->mGetter) != _null) return found;
  *catchAll = _true;
  const ClassRecord::Accessor& all = record->mCatchAll;
  return (setter ? all.mSetter : all.mGetter) != _null ? &all : _null;
}

// Pushes the closure of an accessor registered with a thunk of its own.
void PushAccessorClosure(lua_State* state, int meta, const void* key, _bool setter, _bool catchAll) {
  const void* at = catchAll ? CatchAllKey(lua_topointer(state, meta)) : key;
  lua_pushlightuserdata(state, const_cast<void*>(setter ? SetterKey(at) : GetterKey(at)));
  lua_rawget(state, meta);
}

}  // namespace

ProxyAnchor* LuaScriptManager::AnchorAt(lua_State* state, int index) {
  void* block = lua_touserdata(state, index);
  if (block == _null || lua_objlen(state, index) != sizeof(ProxyAnchor)) return _null;
  ProxyAnchor* anchor = static_cast<ProxyAnchor*>(block);
  return anchor->mMarker == ProxyAnchor::kMarker ? anchor : _null;
}

// (Inlined into its callers: every property read comes this way.)
__attribute__((always_inline)) inline int LuaScriptManager::DispatchGet(lua_State* state, ProxyAnchor* anchor,
                                                                        int proxy, int meta) {
  if (anchor == _null || anchor->mObject == _null) return 0;
  _bool catchAll = _false;
  const void* key = KeyOf(state);
  const ClassRecord::Accessor* accessor = AccessorOf(anchor->mClass, key, _false, &catchAll);
  if (accessor == _null) return 0;
  if (accessor->mGetterDirect) {
    LuaScriptManager* manager = anchor->mManager;
    const _dword results = manager->CallNative(state, accessor->mGetter, anchor->mObject, 2, catchAll ? 1 : 0, proxy);
    if (manager->mRaise) return manager->RaisePendingError(state);
    return int(results);
  }
  PushAccessorClosure(state, meta, key, _false, catchAll);
  lua_pushvalue(state, proxy);
  if (catchAll) lua_pushvalue(state, 2);
  lua_call(state, catchAll ? 2 : 1, 1);
  return 1;
}

int LuaScriptManager::DispatchSet(lua_State* state, ProxyAnchor* anchor, int meta, int ownTable) {
  if (anchor == _null || anchor->mObject == _null) return 0;
  _bool catchAll = _false;
  const void* key = KeyOf(state);
  const ClassRecord::Accessor* accessor = AccessorOf(anchor->mClass, key, _true, &catchAll);
  if (accessor != _null) {
    _bool handled = _false;
    if (accessor->mSetterDirect) {
      LuaScriptManager* manager = anchor->mManager;
      const _dword results =
          manager->CallNative(state, accessor->mSetter, anchor->mObject, catchAll ? 2 : 3, catchAll ? 2 : 1, 1);
      if (manager->mRaise) return manager->RaisePendingError(state);
      handled = results > 0 && !lua_isnil(state, -1);
    } else {
      PushAccessorClosure(state, meta, key, _true, catchAll);
      lua_pushvalue(state, 1);
      if (catchAll) lua_pushvalue(state, 2);
      lua_pushvalue(state, 3);
      lua_call(state, catchAll ? 3 : 2, 1);
      handled = !lua_isnil(state, -1);
    }
    if (handled) return 0;
  }
  // Unhandled: stored raw, in the object's own table when it has one.
  const int target = anchor->mOwnTable != 0 ? ownTable : 1;
  if (lua_type(state, target) != LUA_TTABLE) return 0;
  lua_pushvalue(state, 2);
  lua_pushvalue(state, 3);
  lua_rawset(state, target);
  return 0;
}

// An object's getter dispatch, reached once a key was found neither in the
// proxy nor among the class members (or in the own table with its member
// copies): proxy or own table, key; upvalues anchor, proxy, M.
int LuaScriptManager::ObjectGetter(lua_State* state) {
  return DispatchGet(state, static_cast<ProxyAnchor*>(lua_touserdata(state, lua_upvalueindex(1))),
                     lua_upvalueindex(2), lua_upvalueindex(3));
}

// An object's setter dispatch ("__newindex" of its proxy): proxy, key,
// value; upvalues anchor, M, own table. A setter that returns a value other
// than nil handles the assignment; otherwise the value is stored raw.
int LuaScriptManager::ObjectSetter(lua_State* state) {
  lua_settop(state, 3);
  return DispatchSet(state, static_cast<ProxyAnchor*>(lua_touserdata(state, lua_upvalueindex(1))),
                     lua_upvalueindex(2), lua_upvalueindex(3));
}

// The class's own "__index" and "__newindex" (M's fields, which scripts
// see as members of every instance): the same dispatch for the proxy given
// as argument 1; upvalues manager, M.
int LuaScriptManager::GetterDispatch(lua_State* state) {
  lua_settop(state, 2);
  if (lua_type(state, 1) != LUA_TTABLE || !lua_getmetatable(state, 1)) return 0;
  lua_rawgeti(state, 3, kAnchorSlot);
  return DispatchGet(state, AnchorAt(state, 4), 1, lua_upvalueindex(2));
}

int LuaScriptManager::SetterDispatch(lua_State* state) {
  lua_settop(state, 3);
  if (lua_type(state, 1) != LUA_TTABLE || !lua_getmetatable(state, 1)) return 0;  // 4
  lua_rawgeti(state, 4, kAnchorSlot);                                              // 5
  lua_rawgeti(state, 4, kOwnTableSlot);                                            // 6
  return DispatchSet(state, AnchorAt(state, 5), lua_upvalueindex(2), 6);
}

// Text conversion ("__tostring"): M["tostring"] when it is a function,
// otherwise "table: 0x%p" of the native object.
int LuaScriptManager::ToStringDispatch(lua_State* state) {
  lua_pushstring(state, "tostring");
  lua_rawget(state, lua_upvalueindex(2));
  if (lua_type(state, -1) == LUA_TFUNCTION) {
    lua_pushvalue(state, 1);
    lua_call(state, 1, 1);
    return 1;
  }
  if (lua_type(state, 1) != LUA_TTABLE || !lua_getmetatable(state, 1)) return 0;
  lua_rawgeti(state, -1, kAnchorSlot);
  ProxyAnchor* anchor = AnchorAt(state, -1);
  if (anchor == _null) return 0;
  _char text[64];
  StringFormatter::FormatBuffer(text, 64, u"table: 0x%p", static_cast<void*>(anchor->mObject));
  _chara bytes[64];
  StringEncoding::WideToUtf8(bytes, 64, text);
  lua_pushstring(state, bytes);
  return 1;
}

// "__index" of the class template: self, key; upvalues manager, the empty
// fallback table, the class links. Looks the key up raw in the class link
// and in its class link, then in the fallback.
int LuaScriptManager::ClassIndexHandler(lua_State* state) {
  lua_settop(state, 2);
  lua_pushvalue(state, 1);
  for (int level = 0; level < 2; ++level) {
    lua_rawget(state, lua_upvalueindex(3));  // the class link of the table on top
    if (lua_type(state, -1) != LUA_TTABLE) break;
    lua_pushvalue(state, 2);
    lua_rawget(state, -2);
    if (!lua_isnil(state, -1)) return 1;
    lua_pop(state, 1);
  }
  lua_settop(state, 2);
  lua_pushvalue(state, 2);
  lua_rawget(state, lua_upvalueindex(2));
  return 1;
}

// "__newindex" of the class template (the class member handler): class
// table, key, value; upvalues manager, the class links. Y[key] = value and
// M[key] = value, so a function assigned to a class becomes a method of
// every instance.
int LuaScriptManager::ClassMemberHandler(lua_State* state) {
  lua_settop(state, 3);
  lua_pushvalue(state, 1);
  lua_rawget(state, lua_upvalueindex(2));  // 4: Y
  if (lua_type(state, 4) != LUA_TTABLE) {
    lua_settop(state, 3);
    // The template lent to something else (debug.setmetatable on an
    // instance): only a table takes the member.
    if (lua_type(state, 1) != LUA_TTABLE) return luaL_error(state, "members can only be set on a class table");
    lua_rawset(state, 1);
    return 0;
  }
  lua_pushvalue(state, 2);
  lua_pushvalue(state, 3);
  lua_rawset(state, 4);
  lua_pushlightuserdata(state, reinterpret_cast<void*>(kMemberTableClassKey));
  lua_rawget(state, 4);  // 5: M
  if (lua_type(state, 5) == LUA_TTABLE) SetClassMember(state, 5, 2, 3);
  return 0;
}

void LuaScriptManager::SetClassMember(lua_State* state, int meta, int key, int value) {
  const int top = lua_gettop(state);
  if (meta < 0 && meta > LUA_REGISTRYINDEX) meta += top + 1;
  if (key < 0 && key > LUA_REGISTRYINDEX) key += top + 1;
  if (value < 0 && value > LUA_REGISTRYINDEX) value += top + 1;
  lua_pushvalue(state, key);
  lua_rawget(state, meta);
  const int old = lua_gettop(state);
  lua_pushvalue(state, key);
  lua_pushvalue(state, value);
  lua_rawset(state, meta);
  if (lua_type(state, key) == LUA_TLIGHTUSERDATA) {  // accessors are no members
    lua_settop(state, top);
    return;
  }
  lua_pushlightuserdata(state, reinterpret_cast<void*>(kInstancesKey));
  lua_rawget(state, meta);
  if (lua_type(state, -1) == LUA_TTABLE) {
    const int instances = lua_gettop(state);
    lua_pushnil(state);
    while (lua_next(state, instances) != 0) {
      // holder, proxy: the member copies of one instance.
      const int holder = lua_gettop(state) - 1;
      lua_pushvalue(state, key);
      lua_rawget(state, holder);
      if (IsMemberCopy(state, -1, old, holder + 1)) {
        lua_getmetatable(state, holder + 1);
        lua_rawgeti(state, -1, kAnchorSlot);
        lua_pushvalue(state, key);
        PushMember(state, value, holder + 4, holder + 1);
        lua_rawset(state, holder);
      }
      lua_settop(state, holder);
    }
  }
  lua_settop(state, top);
}

// Whether the value at index, found in an instance's holder, is the
// instance's copy of the class member at old (or absent): a value that a
// script stored there itself wins over the class and stays.
_bool LuaScriptManager::IsMemberCopy(lua_State* state, int index, int old, int proxy) {
  if (index < 0 && index > LUA_REGISTRYINDEX) index += lua_gettop(state) + 1;
  if (lua_isnil(state, index) || lua_rawequal(state, index, old)) return _true;
  if (lua_tocfunction(state, index) != ObjectMethodThunk || lua_tocfunction(state, old) != MethodThunk) return _false;
  // A native method copy: the object's own closure of the same function.
  lua_getupvalue(state, index, 1);
  lua_getupvalue(state, old, 1);
  lua_getupvalue(state, index, 3);
  const _bool copy = lua_rawequal(state, -3, -2) && lua_rawequal(state, -1, proxy);
  lua_pop(state, 3);
  return copy;
}

// A native method of one object: upvalues native function, anchor, proxy.
int LuaScriptManager::ObjectMethodThunk(lua_State* state) {
  ProxyAnchor* anchor = static_cast<ProxyAnchor*>(lua_touserdata(state, lua_upvalueindex(2)));
  ScriptObject* self = lua_rawequal(state, 1, lua_upvalueindex(3)) ? anchor->mObject : ObjectAt(state, 1);
  if (self == _null) return 0;
  LuaScriptManager* manager = anchor->mManager;
  ScriptFunction function = reinterpret_cast<ScriptFunction>(lua_touserdata(state, lua_upvalueindex(1)));
  const _dword results = manager->CallNative(state, function, self, 2, lua_gettop(state) - 1, 1);
  if (manager->mRaise) return manager->RaisePendingError(state);
  return int(results);
}

int LuaScriptManager::FunctionThunk(lua_State* state) {
  LuaScriptManager* manager = static_cast<LuaScriptManager*>(lua_touserdata(state, lua_upvalueindex(2)));
  return manager->RunThunk(state, ThunkKind::kFunction);
}

int LuaScriptManager::MethodThunk(lua_State* state) {
  LuaScriptManager* manager = static_cast<LuaScriptManager*>(lua_touserdata(state, lua_upvalueindex(2)));
  return manager->RunThunk(state, ThunkKind::kMethod);
}

int LuaScriptManager::RunThunk(lua_State* state, ThunkKind kind) {
  ScriptFunction function = reinterpret_cast<ScriptFunction>(lua_touserdata(state, lua_upvalueindex(1)));
  ScriptObject* self = _null;
  int base = 1;
  int count = lua_gettop(state);
  if (kind == ThunkKind::kMethod) {
    // Methods act on their object only: a call without it (a dot call, or
    // a table that is no proxy) does nothing.
    self = ObjectAt(state, 1);
    if (self == _null) return 0;
    base = 2;
    --count;
  }
  const _dword results = CallNative(state, function, self, base, count, 1);
  if (mRaise) return RaisePendingError(state);
  return int(results);
}

_dword LuaScriptManager::CallNativeSlowly(lua_State* state, ScriptFunction function, ScriptObject* self, int base,
                                          int count, int selfIndex) {
  if (PushFrame(state, self, selfIndex, base, count) == _null) return 0;
  return CallNativeWithChecks(function, self, mDepth);
}

_dword LuaScriptManager::CallNativeWithChecks(ScriptFunction function, ScriptObject* self, _dword depth) {
  if (function == _null) {
    SetCallError(u"Internal Error : function empty");
    return Return();
  }
  const _dword open = mProfStack.Length();
  BeginNativeProfile(function);
  const _bool timed = mProfStack.Length() > open;
  _dword results = 0;
  try {
    results = function(*this, self);
  } catch (...) {
    results = EndFailedCall(depth);
  }
  if (timed && mProfiling) EndNativeProfile();
  return mDepth < depth ? results : EndUnendedCall(depth);
}

// A native exception ends the call with a script error, whether the
// function ended its call or not.
_dword LuaScriptManager::EndFailedCall(_dword depth) {
  if (mDepth >= depth) {
    SetCallError(u"Internal Error : native exception");
    return Return();
  }
  if (!mRaise) {
    HeapFree(mRaiseText);
    mRaiseText = StringEncoding::WideToUtf8(_null, 0, u"Internal Error : native exception");
    mRaise = _true;
  }
  return 0;
}

// A native function that ended without a return operation still ends its
// call here, so frames and pending texts stay balanced.
_dword LuaScriptManager::EndUnendedCall(_dword depth) {
  OV_ASSERT_TEXT(_false, u"native call ended by a return operation");
  _dword results = 0;
  while (mDepth >= depth) results = Return();
  return results;
}

int LuaScriptManager::RaisePendingError(lua_State* state) {
  mRaise = _false;
  lua_pushstring(state, mRaiseText != _null ? mRaiseText : "");
  HeapFree(mRaiseText);
  mRaiseText = _null;
  return lua_error(state);
}

}  // namespace Orvex
