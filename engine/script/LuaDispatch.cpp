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

LuaScriptManager* ManagerOf(lua_State* state) {
  return static_cast<LuaScriptManager*>(lua_touserdata(state, lua_upvalueindex(1)));
}

// The accessor key of the key at index 2: the address of its interned
// text, or null for keys that are not strings.
const void* KeyOf(lua_State* state) {
  return lua_type(state, 2) == LUA_TSTRING ? static_cast<const void*>(lua_tostring(state, 2)) : _null;
}

// Pushes M[accessor] for the key (or the catch-all); *catchAll tells which.
void PushAccessorOf(lua_State* state, const void* key, _bool setter, _bool* catchAll) {
  const int meta = lua_upvalueindex(2);
  if (key != _null) {
    lua_pushlightuserdata(state, const_cast<void*>(setter ? SetterKey(key) : GetterKey(key)));
    lua_rawget(state, meta);
    if (!lua_isnil(state, -1)) {
      *catchAll = _false;
      return;
    }
    lua_pop(state, 1);
  }
  const void* all = CatchAllKey(lua_topointer(state, meta));
  lua_pushlightuserdata(state, const_cast<void*>(setter ? SetterKey(all) : GetterKey(all)));
  lua_rawget(state, meta);
  *catchAll = _true;
}

// The native function of a standard accessor closure on top (popped).
ScriptFunction NativeOfClosure(lua_State* state) {
  lua_getupvalue(state, -1, 1);
  ScriptFunction function = reinterpret_cast<ScriptFunction>(lua_touserdata(state, -1));
  lua_pop(state, 2);
  return function;
}

}  // namespace

ProxyAnchor* LuaScriptManager::AnchorAt(lua_State* state, int index) {
  void* block = lua_touserdata(state, index);
  if (block == _null || lua_objlen(state, index) != sizeof(ProxyAnchor)) return _null;
  ProxyAnchor* anchor = static_cast<ProxyAnchor*>(block);
  return anchor->mMarker == ProxyAnchor::kMarker ? anchor : _null;
}

// Getter dispatch ("__index" of proxies): self, key; upvalues manager, M.
int LuaScriptManager::GetterDispatch(lua_State* state) {
  if (lua_type(state, 1) != LUA_TTABLE || !lua_getmetatable(state, 1)) return 0;  // 3: proxy metatable
  lua_rawgeti(state, 3, kAnchorSlot);                                              // 4: anchor
  ProxyAnchor* anchor = AnchorAt(state, 4);
  if (anchor == _null) return 0;
  // The class's methods and constants stay visible on the proxy of a
  // destroyed object (its methods then do nothing); its accessors do not.
  if (anchor->mOwnTable != 0) {
    lua_rawgeti(state, 3, kOwnTableSlot);
    if (lua_type(state, -1) != LUA_TTABLE) return 0;
    lua_pushvalue(state, 2);
    lua_rawget(state, -2);
    if (!lua_isnil(state, -1)) return 1;
    lua_settop(state, 4);
  }
  // Methods and constants of the class.
  lua_pushvalue(state, 2);
  lua_rawget(state, lua_upvalueindex(2));
  if (!lua_isnil(state, -1)) return 1;
  lua_pop(state, 1);

  if (anchor->mObject == _null) return 0;
  _bool catchAll = _false;
  PushAccessorOf(state, KeyOf(state), _false, &catchAll);
  if (lua_type(state, -1) != LUA_TFUNCTION) return 0;
  if (lua_tocfunction(state, -1) == MethodThunk) {
    // A standard accessor: called directly, with the key as its argument
    // for the catch-all.
    ScriptFunction function = NativeOfClosure(state);
    LuaScriptManager* manager = ManagerOf(state);
    const _dword results = manager->CallNative(state, function, anchor->mObject, 2, catchAll ? 1 : 0);
    if (manager->mRaise) return manager->RaisePendingError(state);
    return int(results);
  }
  lua_pushvalue(state, 1);
  if (catchAll) lua_pushvalue(state, 2);
  lua_call(state, catchAll ? 2 : 1, 1);
  return 1;
}

// Setter dispatch ("__newindex" of proxies): self, key, value; upvalues
// manager, M. A setter that returns a value other than nil handles the
// assignment; otherwise the value is stored raw.
int LuaScriptManager::SetterDispatch(lua_State* state) {
  lua_settop(state, 3);
  if (lua_type(state, 1) != LUA_TTABLE || !lua_getmetatable(state, 1)) return 0;  // 4: proxy metatable
  lua_rawgeti(state, 4, kAnchorSlot);                                              // 5: anchor
  ProxyAnchor* anchor = AnchorAt(state, 5);
  if (anchor == _null || anchor->mObject == _null) return 0;

  _bool catchAll = _false;
  PushAccessorOf(state, KeyOf(state), _true, &catchAll);
  if (lua_type(state, -1) == LUA_TFUNCTION) {
    _bool handled = _false;
    if (lua_tocfunction(state, -1) == MethodThunk) {
      ScriptFunction function = NativeOfClosure(state);
      LuaScriptManager* manager = ManagerOf(state);
      const _dword results =
          manager->CallNative(state, function, anchor->mObject, catchAll ? 2 : 3, catchAll ? 2 : 1);
      if (manager->mRaise) return manager->RaisePendingError(state);
      handled = results > 0 && !lua_isnil(state, -1);
    } else {
      lua_pushvalue(state, 1);
      if (catchAll) lua_pushvalue(state, 2);
      lua_pushvalue(state, 3);
      lua_call(state, catchAll ? 3 : 2, 1);
      handled = !lua_isnil(state, -1);
    }
    if (handled) return 0;
  }
  lua_settop(state, 5);
  if (anchor->mOwnTable != 0) {
    lua_rawgeti(state, 4, kOwnTableSlot);
    if (lua_type(state, -1) != LUA_TTABLE) return 0;
  } else {
    lua_pushvalue(state, 1);
  }
  lua_pushvalue(state, 2);
  lua_pushvalue(state, 3);
  lua_rawset(state, -3);
  return 0;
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
    lua_rawset(state, 1);
    return 0;
  }
  lua_pushvalue(state, 2);
  lua_pushvalue(state, 3);
  lua_rawset(state, 4);
  lua_pushlightuserdata(state, reinterpret_cast<void*>(kMemberTableClassKey));
  lua_rawget(state, 4);  // 5: M
  if (lua_type(state, 5) == LUA_TTABLE) {
    lua_pushvalue(state, 2);
    lua_pushvalue(state, 3);
    lua_rawset(state, 5);
  }
  return 0;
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
  const _dword results = CallNative(state, function, self, base, count);
  if (mRaise) return RaisePendingError(state);
  return int(results);
}

_dword LuaScriptManager::CallNative(lua_State* state, ScriptFunction function, ScriptObject* self, int base,
                                    int count) {
  CallFrame frame;
  frame.mState = state;
  frame.mSelf = self;
  frame.mBase = base;
  frame.mCount = count > 0 ? count : 0;
  mFrames.Push(frame);
  const _dword depth = mFrames.Length();
  if (function == _null) {
    SetCallError(u"Internal Error : function empty");
    return Return();
  }
  BeginNativeProfile(function);
  _dword results = 0;
  try {
    results = function(*this, self);
  } catch (...) {
    if (mFrames.Length() >= depth) SetCallError(u"Internal Error : native exception");
    results = 0;
  }
  EndNativeProfile();
  // A native function that ended without a return operation still ends
  // its call here, so frames and pending texts stay balanced.
  if (!OV_ASSERT_TEXT(mFrames.Length() < depth, u"native call ended by a return operation")) {
    while (mFrames.Length() >= depth) results = Return();
  }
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
