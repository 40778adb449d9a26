/*
 * Publishes native functions to Lua as closures stored in class tables, class metatables or the
 * globals. BeginClass builds the tables and leaves the class metatable on top of the Lua stack;
 * method and property registration find it there and EndClass pops it, so code between the two
 * must leave the stack as it found it. A non-null mClassName marks the open class for these steps.
 * Properties are kept twice, in a ClassRecord and as closures in the metatable. CreateGlobalObject
 * calls a class's "new" and stores the result in a global.
 */
#include <lua.hpp>

#include <cstring>

#include "engine/common/Assert.h"
#include "engine/common/Memory.h"
#include "engine/common/Print.h"
#include "engine/common/StringEncoding.h"
#include "engine/script/LuaProxyLayout.h"
#include "engine/script/LuaScriptManager.h"

namespace Orvex {

namespace {

// The copy includes the terminating zero and belongs to the caller; for mClassName, EndClass
// releases it with HeapFree. Null means the allocation failed.
_chara* CopyName(const _chara* name) {
  const size_t length = std::strlen(name);
  _chara* copy = static_cast<_chara*>(HeapAllocate(_dword(length + 1)));
  if (copy != _null) std::memcpy(copy, name, length + 1);
  return copy;
}

_bool HasClassOnTop(lua_State* state) {
  return OV_ASSERT_TEXT(lua_type(state, -1) == LUA_TTABLE, u"lua_type( mLuaState, -1 ) == LUA_TTABLE");
}

}  // namespace

// Leaves one closure on the stack, with the native function as upvalue 1 and this manager as
// upvalue 2. Both are light userdata, which Lua neither owns nor collects, so the manager must
// outlive the closures.
void LuaScriptManager::PushAccessor(lua_State* state, ScriptFunction function, ScriptThunk thunk) {
  lua_pushlightuserdata(state, reinterpret_cast<void*>(function));
  lua_pushlightuserdata(state, this);
  lua_pushcclosure(state, thunk, 2);
}

// Builds the display name as kind.member(suffix): "Actor", "hp" and "get" give "Actor.hp(get)",
// while an empty kind and suffix leave just the member. The native address is the key, so
// registering a function again under another name overwrites its record.
void LuaScriptManager::RegisterProfileName(ScriptFunction function, StringPtr kind, const _chara* member,
                                           StringPtr suffix) {
  // Records exist for every native function, so profiling can be switched
  // on after the classes were registered.
  if (function == _null) return;
  _char memberText[256];
  StringEncoding::Utf8ToWide(memberText, 256, member != _null ? member : "");
  String name;
  if (!kind.IsEmpty()) {
    name = kind.Str();
    name += u".";
  }
  name += memberText;
  if (!suffix.IsEmpty()) {
    name += u"(";
    name += suffix.Str();
    name += u")";
  }
  const void* key = reinterpret_cast<const void*>(function);
  auto* entry = mProfile.Find(key);
  if (entry == _null) entry = mProfile.Insert(key);
  if (entry == _null) return;
  ProfileRecord& record = entry->mValue;
  record.mName = name;
  record.mKey = key;
  record.mCFunc = 1;
  record.mSource = u"";
  record.mLine = -1;
}

// Returns the record of a class metatable, creating it on first use, and leaves the stack
// unchanged. meta must be an absolute index, because the pushes here would shift a negative one.
ClassRecord* LuaScriptManager::ClassRecordOf(lua_State* state, int meta) {
  lua_pushlightuserdata(state, reinterpret_cast<void*>(kClassRecordKey));
  lua_rawget(state, meta);
  ClassRecord* record = static_cast<ClassRecord*>(lua_touserdata(state, -1));
  lua_pop(state, 1);
  if (record != _null) return record;
  record = new ClassRecord;
  record->mCatchAllKey = CatchAllKey(lua_topointer(state, meta));
  // The metatable holds the record as a bare pointer that Lua will not free, so the manager keeps
  // its own list.
  mClassRecords.Add(record);
  lua_pushlightuserdata(state, reinterpret_cast<void*>(kClassRecordKey));
  lua_pushlightuserdata(state, record);
  lua_rawset(state, meta);
  // The holders of the instances' member copies, each with its proxy; weak
  // both ways, as a holder may be the proxy itself.
  lua_pushlightuserdata(state, reinterpret_cast<void*>(kInstancesKey));
  lua_newtable(state);
  // This second table becomes the metatable of the first, since Lua reads the weak mode from a
  // metatable's "__mode" field.
  lua_newtable(state);
  lua_pushstring(state, "kv");
  lua_setfield(state, -2, "__mode");
  lua_setmetatable(state, -2);
  lua_rawset(state, meta);
  return record;
}

void LuaScriptManager::BeginClass(const _chara* className, ScriptFunction constructor) {
  if (!OV_ASSERT_TEXT(mClassName == _null, u"mClassName == _null") || mLuaState == _null) return;
  mClassName = CopyName(className);
  if (mClassName == _null) return;
  lua_State* state = mLuaState;
  // This slot is the base of the work area: it supplies the manager to the handlers below and is
  // finally overwritten by the metatable, so the whole call adds exactly one value.
  lua_pushlightuserdata(state, this);
  const int self = lua_gettop(state);

  // The class table C = _G[N] with its constructor.
  lua_newtable(state);
  const int classTable = lua_gettop(state);
  lua_pushstring(state, "new");
  PushAccessor(state, constructor, FunctionThunk);
  lua_rawset(state, classTable);
  lua_pushstring(state, className);
  lua_pushvalue(state, classTable);
  // A raw write bypasses any metamethods on the globals.
  lua_rawset(state, LUA_GLOBALSINDEX);

  // The class metatable M = registry[N] with its dispatch handlers.
  luaL_newmetatable(state, className);
  const int meta = lua_gettop(state);
  ClassRecordOf(state, meta);
  // These closures carry the manager as upvalue 1 and the metatable as upvalue 2, a different
  // order from PushAccessor.
  const lua_CFunction handlers[] = {GetterDispatch, SetterDispatch, ToStringDispatch};
  const char* const handlerNames[] = {"__index", "__newindex", "__tostring"};
  for (int i = 0; i < 3; ++i) {
    lua_pushstring(state, handlerNames[i]);
    lua_pushvalue(state, self);
    lua_pushvalue(state, meta);
    lua_pushcclosure(state, handlers[i], 2);
    SetClassMember(state, meta, -2, -1);
    lua_pop(state, 2);
  }

  // C's metatable is the class template; its class link is the member
  // table Y, and Y[light userdata 1] = M.
  lua_rawgeti(state, LUA_REGISTRYINDEX, mTemplateRef);
  lua_setmetatable(state, classTable);
  // The stack grows to links, C, Y, key, M. The first raw set stores Y[key] = M and pops two
  // values, so the second one, with the same -3, stores links[C] = Y.
  lua_rawgeti(state, LUA_REGISTRYINDEX, mStates[_dword(mCurrentState)].mLinksRef);
  lua_pushvalue(state, classTable);
  lua_newtable(state);
  lua_pushlightuserdata(state, reinterpret_cast<void*>(kMemberTableClassKey));
  lua_pushvalue(state, meta);
  lua_rawset(state, -3);
  lua_rawset(state, -3);
  lua_pop(state, 1);

  // Lua's getmetatable hands out a "__metatable" field in place of the metatable, and setmetatable
  // refuses to replace a metatable that has one.
  lua_pushstring(state, "__metatable");
  lua_pushvalue(state, classTable);
  SetClassMember(state, meta, -2, -1);
  lua_pop(state, 2);

  // M stays on top until EndClass.
  lua_replace(state, self);
  lua_settop(state, self);
  RegisterProfileName(constructor, u"", "new", u"");
}

// Pops one value, which must be the metatable left by BeginClass. If BeginClass gave up early,
// mClassName is still null and the stack is not touched.
void LuaScriptManager::EndClass() {
  if (!OV_ASSERT_TEXT(mClassName != _null, u"mClassName != _null")) return;
  HeapFree(mClassName);
  mClassName = _null;
  lua_pop(mLuaState, 1);
}

// Chooses the target by context: a static function goes into the class table found in the globals,
// a method into the open metatable, and a function outside a class into the globals.
void LuaScriptManager::RegisterFunction(const _chara* name, ScriptFunction function, ScriptThunk thunk,
                                        _bool isStatic) {
  if (mLuaState == _null) return;
  lua_State* state = mLuaState;
  _char classText[256];
  StringEncoding::Utf8ToWide(classText, 256, mClassName != _null ? mClassName : "");
  if (isStatic) {
    if (!OV_ASSERT_TEXT(mClassName != _null, u"mClassName != _null")) return;
    lua_pushstring(state, mClassName);
    lua_rawget(state, LUA_GLOBALSINDEX);
    if (!HasClassOnTop(state)) {
      lua_pop(state, 1);
      return;
    }
  } else if (mClassName != _null) {
    if (!HasClassOnTop(state)) return;
    // Duplicating the metatable gives each branch one extra slot, so the final cut to target - 1
    // drops the copy and keeps the original on top for the next registration.
    lua_pushvalue(state, -1);
  } else {
    lua_pushvalue(state, LUA_GLOBALSINDEX);
  }
  const _bool method = mClassName != _null && !isStatic;
  const int target = lua_gettop(state);
  lua_pushstring(state, name);
  PushAccessor(state, function, thunk != _null ? thunk : (method ? MethodThunk : FunctionThunk));
  if (method) {
    SetClassMember(state, target, target + 1, target + 2);
  } else {
    lua_rawset(state, target);
  }
  lua_settop(state, target - 1);
  RegisterProfileName(function, classText, name, u"");
}

// Stores whichever accessors are given; a null getter or setter skips its half. A null or empty
// name selects the class's catch-all accessor.
void LuaScriptManager::StoreProperty(const _chara* name, ScriptFunction getter, ScriptThunk getterThunk,
                                     ScriptFunction setter, ScriptThunk setterThunk) {
  // The class check comes first because an open class implies a Lua state, which HasClassOnTop
  // needs.
  if (!OV_ASSERT_TEXT(mClassName != _null, u"mClassName != _null") || !HasClassOnTop(mLuaState)) return;
  lua_State* state = mLuaState;
  const int meta = lua_gettop(state);
  const void* key = _null;
  if (name == _null || name[0] == 0) {
    key = CatchAllKey(lua_topointer(state, meta));
  } else {
    // The interned text of the name is the key; a registry reference keeps
    // it alive as long as the state.
    lua_pushstring(state, name);
    key = lua_tostring(state, -1);
    // Taking the reference also pops the string, so the metatable is on top again.
    luaL_ref(state, LUA_REGISTRYINDEX);
  }
  ClassRecord* record = ClassRecordOf(state, meta);
  ClassRecord::Accessor* accessor = &record->mCatchAll;
  // ClassRecordOf derived mCatchAllKey from the same metatable address, so equality here means the
  // unnamed property, which has its own field in the record.
  if (key != record->mCatchAllKey) {
    accessor = record->Add(key);
    if (accessor == _null) return;
  }
  if (getter != _null) {
    accessor->mGetter = getter;
    // True when no custom thunk was given, that is, when the closure below uses MethodThunk.
    accessor->mGetterDirect = getterThunk == _null || getterThunk == MethodThunk;
  }
  if (setter != _null) {
    accessor->mSetter = setter;
    accessor->mSetterDirect = setterThunk == _null || setterThunk == MethodThunk;
  }
  _char classText[256];
  StringEncoding::Utf8ToWide(classText, 256, mClassName);
  if (getter != _null) {
    // A light userdata key cannot collide with a member stored under its string name.
    lua_pushlightuserdata(state, const_cast<void*>(GetterKey(key)));
    PushAccessor(state, getter, getterThunk != _null ? getterThunk : MethodThunk);
    lua_rawset(state, meta);
    RegisterProfileName(getter, classText, name, u"get");
  }
  if (setter != _null) {
    lua_pushlightuserdata(state, const_cast<void*>(SetterKey(key)));
    PushAccessor(state, setter, setterThunk != _null ? setterThunk : MethodThunk);
    lua_rawset(state, meta);
    RegisterProfileName(setter, classText, name, u"set");
  }
}

void LuaScriptManager::RegisterProperty(const _chara* name, ScriptFunction getter, ScriptThunk getterThunk,
                                        ScriptFunction setter, ScriptThunk setterThunk) {
  StoreProperty(name, getter, getterThunk, setter, setterThunk);
}

void LuaScriptManager::RegisterGetter(const _chara* name, ScriptFunction getter, ScriptThunk thunk) {
  StoreProperty(name, getter, thunk, _null, _null);
}

// Calls the class's "new" without arguments and assigns the result to the global. The class must
// already have been registered; each exit restores the stack height.
void LuaScriptManager::CreateGlobalObject(const _chara* globalName, const _chara* className) {
  if (mLuaState == _null) return;
  lua_State* state = mLuaState;
  const int top = lua_gettop(state);
  lua_pushstring(state, className);
  lua_rawget(state, LUA_GLOBALSINDEX);
  if (!OV_ASSERT_TEXT(lua_type(state, -1) == LUA_TTABLE, u"lua_type( mLuaState, -1 ) == LUA_TTABLE")) {
    lua_settop(state, top);
    return;
  }
  lua_pushstring(state, "new");
  lua_rawget(state, -2);
  if (!OV_ASSERT_TEXT(lua_type(state, -1) == LUA_TFUNCTION, u"lua_type( mLuaState, -1 ) == LUA_TFUNCTION")) {
    lua_settop(state, top);
    return;
  }
  if (!CaptureError(state, ProtectedCall(state, 0))) {
    LogLastError(_false);
    lua_settop(state, top);
    return;
  }
  lua_pushstring(state, globalName);
  // Moves the name below the new object, as lua_rawset expects the key under the value.
  lua_insert(state, -2);
  lua_rawset(state, LUA_GLOBALSINDEX);
  lua_settop(state, top);
}

}  // namespace Orvex
