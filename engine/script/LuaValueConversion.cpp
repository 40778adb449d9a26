// Values between Variable and the script: conversions, globals, constants
// and calls of script functions.

#include <lua.hpp>

#include "engine/common/Assert.h"
#include "engine/common/Memory.h"
#include "engine/common/StringEncoding.h"
#include "engine/common/Variable.h"
#include "engine/script/LuaNumbers.h"
#include "engine/script/LuaProxyLayout.h"
#include "engine/script/LuaScriptManager.h"
#include "engine/script/ScriptBinding.h"
#include "engine/script/ScriptObject.h"

namespace Orvex {

namespace {

const _dword kKeyUnits = 1024;
// Free stack slots requested before a conversion or call; nested values request their own.
const int kStackReserve = 8;

// Turns a relative index into an absolute one, so that later pushes do not move it; pseudo-indices
// pass through.
int Absolute(lua_State* state, int index) {
  return index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(state) + index + 1 : index;
}

// Reads table[key] with metamethods, protected: table and key are its arguments.
int GetFieldStep(lua_State* state) {
  // Runs as a C function under ProtectedCall, so an error in an __index metamethod becomes a
  // status instead of escaping to native code.
  lua_gettable(state, 1);
  return 1;
}

// Whether the userdata at index is one of the engine's byte blocks (its
// metatable is the script string metatable).
_bool IsByteBlock(lua_State* state, int index) {
  if (!lua_getmetatable(state, index)) return _false;
  // Lua strings share one metatable, so any string on the stack leads to it.
  lua_pushstring(state, "");
  const _bool hasStringMeta = lua_getmetatable(state, -1) != 0;
  const _bool same = hasStringMeta && lua_rawequal(state, -1, -3);
  // Removes the userdata's metatable and the string, plus the string metatable if there was one.
  lua_pop(state, hasStringMeta ? 3 : 2);
  return same;
}

void SetTextFromUtf8(Variable& out, const char* bytes, size_t length) {
  _char* wide = StringEncoding::Utf8ToWide(_null, 0, bytes, _long(length));
  out.SetText(wide);
  HeapFree(wide);
}

}  // namespace

// Pushes exactly one value for whatever it is given. Nested arrays and records recurse, and
// callers rely on the count when they store the value or pass it as an argument.
void LuaScriptManager::ToLua(lua_State* state, const Variable& value) {
  if (!lua_checkstack(state, kStackReserve)) {
    lua_pushnil(state);
    return;
  }
  if (value.IsArray()) {
    lua_createtable(state, int(value.ChildCount()), 0);
    for (_dword k = 0; k < value.ChildCount(); ++k) {
      ToLua(state, value.Child(k));
      // Children count from 0, script arrays from 1.
      lua_rawseti(state, -2, int(k + 1));
    }
    return;
  }
  switch (value.BaseType()) {
    case _VAR_RECORD:
      lua_createtable(state, 0, int(value.ChildCount()));
      for (_dword k = 0; k < value.ChildCount(); ++k) {
        const Variable& child = value.Child(k);
        // A numeric key goes back as a number, so a script finds the entry under t[5] and not
        // under t["5"].
        if (child.KeyIsNumber()) {
          lua_pushnumber(state, child.KeyNumber());
        } else {
          PushUtf8(state, child.Name());
        }
        ToLua(state, child);
        if (lua_isnil(state, -2)) {
          lua_pop(state, 2);
        } else {
          lua_rawset(state, -3);
        }
      }
      return;
    case _VAR_BOOL:
      lua_pushboolean(state, value.Bool() ? 1 : 0);
      return;
    case _VAR_WCHAR:
    case _VAR_INT8:
    case _VAR_INT16:
    case _VAR_INT32:
    case _VAR_INT64:
    case _VAR_UINT8:
    case _VAR_UINT16:
    case _VAR_UINT32:
    case _VAR_UINT64:
      // 32-bit script integers: values above 2,147,483,647 arrive negative.
      lua_pushinteger(state, value.AsInt32());
      return;
    case _VAR_FLOAT:
    case _VAR_DOUBLE:
      lua_pushnumber(state, value.AsDouble());
      return;
    case _VAR_BINARY:
      // The explicit length keeps zero bytes inside the block.
      lua_pushlstring(state, reinterpret_cast<const char*>(value.Block()), value.BlockLength());
      return;
    case _VAR_STRING:
      PushUtf8(state, value.Text());
      return;
    case _VAR_OBJECT: {
      ScriptObject* object = static_cast<ScriptObject*>(value.Object());
      // HandOver runs only when PushProxy succeeded; otherwise the value it left on the stack is
      // the result.
      if (PushProxy(state, object)) HandOver(state, object);
      return;
    }
    case _VAR_FUNCTION:
      // Functions are held as registry references, so the script gets back the same function; 0 or
      // below gives nil.
      if (value.Function() > 0) {
        lua_rawgeti(state, LUA_REGISTRYINDEX, value.Function());
      } else {
        lua_pushnil(state);
      }
      return;
    default:
      lua_pushnil(state);
      return;
  }
}

// Builds an array or a record from a table. The index must be absolute, since values are pushed
// while it is in use. The table becomes an array when its length is at least 1 and it has no more
// entries than that: {10, 20} has length 2 and 2 entries, while {10, 20, x = 1} has 3 entries and
// becomes a record, as does an empty table.
void LuaScriptManager::TableToVariable(lua_State* state, int index, Variable& out) {
  // Taken before Reset so that the variable keeps its name when its content is replaced.
  const String name = out.Name();
  const _dword length = _dword(lua_objlen(state, index));
  _dword entries = 0;
  lua_pushnil(state);
  while (lua_next(state, index) != 0) {
    ++entries;
    // Drops the value only; lua_next needs the key to find the next entry.
    lua_pop(state, 1);
  }
  if (length >= 1 && entries <= length) {
    // Elements of type _VAR_ANY take their type from the script value; a hole in the table leaves
    // its element as created.
    out.Reset(name, _VAR_ARRAY | _VAR_ANY);
    out.AddElements(_long(length));
    for (_dword k = 0; k < length; ++k) {
      lua_rawgeti(state, index, int(k + 1));
      ToVariable(state, -1, out.Child(k));
      lua_pop(state, 1);
    }
    return;
  }
  out.Reset(name, _VAR_RECORD);
  _char keyBuffer[kKeyUnits];
  lua_pushnil(state);
  while (lua_next(state, index) != 0) {
    Variable& field = out.GetOrCreateField(u"", _VAR_ANY);
    _bool allocated = _false;
    // ConvertToText works on a copy of a numeric key. Turning the key itself into a string would
    // confuse the next lua_next.
    _char* key = ConvertToText(state, -2, keyBuffer, kKeyUnits, &allocated);
    if (allocated) {
      // Names keep at most 1,024 units.
      _dword i = 0;
      // Stops after 1,023 units so that the terminator fits in the last slot.
      for (; key[i] != 0 && i + 1 < kKeyUnits; ++i) keyBuffer[i] = key[i];
      keyBuffer[i] = 0;
      HeapFree(key);
      key = keyBuffer;
    }
    field.SetName(key);
    // The number is kept beside the text name, which lets ToLua restore the key with its original
    // type.
    if (lua_type(state, -2) == LUA_TNUMBER) field.SetKeyNumber(lua_tonumber(state, -2));
    ToVariable(state, -1, field);
    lua_pop(state, 1);
  }
}

// The type out already has decides the conversion: _VAR_ANY takes on the type of the script value,
// while a fixed scalar type converts the value to itself. If the stack cannot grow, out stays
// unchanged.
void LuaScriptManager::ToVariable(lua_State* state, int index, Variable& out) {
  index = Absolute(state, index);
  if (!lua_checkstack(state, kStackReserve)) return;
  const int type = lua_type(state, index);
  switch (out.Type()) {
    case _VAR_ANY:
      switch (type) {
        case LUA_TBOOLEAN:
          out.SetBool(lua_toboolean(state, index) != 0);
          return;
        case LUA_TLIGHTUSERDATA:
          out.SetObject(lua_touserdata(state, index));
          return;
        case LUA_TNUMBER:
          out.SetDouble(lua_tonumber(state, index));
          return;
        case LUA_TSTRING: {
          size_t length = 0;
          const char* bytes = lua_tolstring(state, index, &length);
          SetTextFromUtf8(out, bytes, length);
          return;
        }
        case LUA_TFUNCTION:
          // luaL_ref pops what it stores, so a copy is pushed. The registry reference then keeps
          // the function alive until it is released.
          lua_pushvalue(state, index);
          out.SetFunction(luaL_ref(state, LUA_REGISTRYINDEX));
          return;
        case LUA_TUSERDATA:
          // Other full userdata leave the variable unchanged.
          if (IsByteBlock(state, index)) {
            out.SetBlock(lua_touserdata(state, index), _dword(lua_objlen(state, index)));
          }
          return;
        case LUA_TTABLE:
          // A proxy is told from a plain table by the anchor in its metatable. Its object pointer
          // is null once the native object is gone, and out then receives null. Tables without an
          // anchor are converted by content.
          if (lua_getmetatable(state, index)) {
            lua_rawgeti(state, -1, kAnchorSlot);
            ProxyAnchor* anchor = AnchorAt(state, -1);
            lua_pop(state, 2);
            if (anchor != _null) {
              out.SetObject(anchor->mObject);
              return;
            }
          }
          TableToVariable(state, index, out);
          return;
        default:
          return;  // nil and others leave the variable as it is
      }
    case _VAR_BOOL:
      // Lua truth applies: only nil and false count as false, so the number 0 gives true.
      out.SetBool(lua_toboolean(state, index) != 0);
      return;
    case _VAR_WCHAR:
      // Here and in the numeric cases below, lua_tonumber accepts numeric strings and gives 0 for
      // values it cannot convert.
      out.SetWChar(_char(TruncateNumber(lua_tonumber(state, index))));
      return;
    case _VAR_INT8:
      out.SetInt8(_tiny(TruncateNumber(lua_tonumber(state, index))));
      return;
    case _VAR_INT16:
      out.SetInt16(_short(TruncateNumber(lua_tonumber(state, index))));
      return;
    case _VAR_INT32:
      // Going through _dword keeps the low 32 bits, so 3,000,000,000 becomes -1,294,967,296.
      out.SetInt32(_long(_dword(TruncateNumber(lua_tonumber(state, index)))));
      return;
    case _VAR_INT64:
      out.SetInt64(TruncateNumber(lua_tonumber(state, index)));
      return;
    case _VAR_UINT8:
      // The cast keeps the low 8 bits: 300 becomes 44.
      out.SetUInt8(_byte(TruncateNumber(lua_tonumber(state, index))));
      return;
    case _VAR_UINT16:
      out.SetUInt16(_word(TruncateNumber(lua_tonumber(state, index))));
      return;
    case _VAR_UINT32:
      out.SetUInt32(_dword(TruncateNumber(lua_tonumber(state, index))));
      return;
    case _VAR_UINT64:
      out.SetUInt64(_qword(TruncateNumber(lua_tonumber(state, index))));
      return;
    case _VAR_FLOAT:
      out.SetFloat(_float(lua_tonumber(state, index)));
      return;
    case _VAR_DOUBLE:
      out.SetDouble(lua_tonumber(state, index));
      return;
    case _VAR_BINARY:
      // Only real strings supply bytes; a number is not turned into text here and gives an empty
      // block.
      if (type == LUA_TSTRING) {
        size_t length = 0;
        const char* bytes = lua_tolstring(state, index, &length);
        out.SetBlock(bytes, _dword(length));
      } else {
        out.SetBlock(_null, 0);
      }
      return;
    case _VAR_STRING: {
      _char buffer[kKeyUnits];
      _bool allocated = _false;
      // Takes any value, so nil arrives as the text "nil" and a table as its __tostring result or
      // address.
      _char* text = ConvertToText(state, index, buffer, kKeyUnits, &allocated);
      out.SetText(text);
      if (allocated) HeapFree(text);
      return;
    }
    case _VAR_OBJECT:
      out.SetObject(ObjectAt(state, index));
      return;
    default:
      return;  // void, function, record and arrays stay as they are
  }
}

// A null object stands for the global table. Success leaves one table on the stack; failure leaves
// nothing, because the value PushProxy left is popped.
_bool LuaScriptManager::PushTableOf(lua_State* state, ScriptObject* object) {
  if (object == _null) {
    lua_pushvalue(state, LUA_GLOBALSINDEX);
    return _true;
  }
  if (PushProxy(state, object)) return _true;
  lua_pop(state, 1);
  return _false;
}

// The name of a global or field is on top of the stack (popped).
void LuaScriptManager::SetField(ScriptObject* object, const Variable& value) {
  lua_State* state = mLuaState;
  if (!PushTableOf(state, object)) {
    lua_pop(state, 1);
    return;
  }
  // Moves the table below the name, giving the order table, name, value that lua_rawset expects.
  // The raw write runs no __newindex metamethod.
  lua_insert(state, -2);
  ToLua(state, value);
  lua_rawset(state, -3);
  lua_pop(state, 1);
}

// Expects the key on top of the stack and rearranges it into GetFieldStep, table, key for a
// protected call with two arguments. Unlike SetField, this honours metamethods.
Variable& LuaScriptManager::GetField(Variable& out, ScriptObject* object) {
  lua_State* state = mLuaState;
  lua_pushcfunction(state, GetFieldStep);
  lua_insert(state, -2);
  if (!PushTableOf(state, object)) {
    // Removes the step function and the key, as PushTableOf left nothing.
    lua_pop(state, 2);
    return out;
  }
  lua_insert(state, -2);
  return CallPushed(out, state, 2);
}

void LuaScriptManager::SetGlobal(ScriptObject* object, const _chara* name, const Variable& value) {
  if (mLuaState == _null) return;
  lua_pushstring(mLuaState, name);
  SetField(object, value);
}

void LuaScriptManager::SetGlobal(ScriptObject* object, StringPtr name, const Variable& value) {
  if (mLuaState == _null) return;
  PushUtf8(mLuaState, name);
  SetField(object, value);
}

Variable& LuaScriptManager::GetGlobal(Variable& out, ScriptObject* object, const _chara* name) {
  out.Clear();
  if (mLuaState == _null) return out;
  lua_pushstring(mLuaState, name);
  return GetField(out, object);
}

Variable& LuaScriptManager::GetGlobal(Variable& out, ScriptObject* object, StringPtr name) {
  out.Clear();
  if (mLuaState == _null) return out;
  PushUtf8(mLuaState, name);
  return GetField(out, object);
}

// A static constant goes into the class table found among the globals by mClassName. Otherwise the
// caller must have the target table on top of the stack, and the value is stored through
// SetClassMember.
void LuaScriptManager::RegisterConstant(const _chara* name, const Variable& value, _dword reserved,
                                        _bool isStatic) {
  if (!OV_ASSERT_TEXT(mClassName != _null, u"mClassName != _null")) return;
  lua_State* state = mLuaState;
  if (isStatic) {
    lua_pushstring(state, mClassName);
    lua_rawget(state, LUA_GLOBALSINDEX);
  } else {
    lua_pushvalue(state, -1);
  }
  if (!OV_ASSERT_TEXT(lua_type(state, -1) == LUA_TTABLE, u"lua_type( mLuaState, -1 ) == LUA_TTABLE")) {
    lua_pop(state, 1);
    return;
  }
  const int target = lua_gettop(state);
  lua_pushstring(state, name);
  ToLua(state, value);
  if (isStatic) {
    lua_rawset(state, target);
  } else {
    // Name and value lie directly above the table: with the table at 4 they are at 5 and 6.
    SetClassMember(state, target, target + 1, target + 2);
  }
  // Restores the height from before the table was pushed, however many values the store consumed.
  lua_settop(state, target - 1);
}

void LuaScriptManager::GetArgVariable(_dword argument, Variable& out) {
  lua_State* state = _null;
  const int index = ArgumentIndex(argument, &state);
  // Index 0 means there is no such argument; out then keeps what the caller put there.
  if (index != 0) ToVariable(state, index, out);
}

_dword LuaScriptManager::ReturnVariable(const Variable& value) {
  const CallFrame* ended = EndCall();
  if (ended == _null) return 0;
  // Pushed on the state of the call that just ended, which need not be mLuaState. The returned 1
  // is the number of results.
  ToLua(ended->mState, value);
  return 1;
}

// Consumes the function and its arguments from the stack on success and failure alike. After an
// error out stays cleared, and the message is logged without being recorded for an enclosing
// native call.
Variable& LuaScriptManager::CallPushed(Variable& out, lua_State* state, int arguments) {
  out.Clear();
  if (!CaptureError(state, ProtectedCall(state, arguments))) {
    LogLastError(_false);
    return out;
  }
  ToVariable(state, -1, out);
  lua_pop(state, 1);
  return out;
}

// The meaning of function depends on object: with one, it is a key in the proxy's table; without
// one, a registry reference. Only a real function is left on the stack, and on failure nothing is.
_bool LuaScriptManager::PushCallee(lua_State* state, ScriptObject* object, _long function) {
  if (object != _null) {
    if (!PushProxy(state, object)) {
      lua_pop(state, 1);
      return _false;
    }
    // The cast through _dword avoids sign extension, so -1 becomes the key 0xFFFFFFFF on 64-bit
    // systems too. The code that stores the function must form its key the same way.
    lua_pushlightuserdata(state, reinterpret_cast<void*>(std::uintptr_t(_dword(function))));
    lua_rawget(state, -2);
    lua_remove(state, -2);
  } else {
    lua_rawgeti(state, LUA_REGISTRYINDEX, function);
  }
  if (lua_type(state, -1) == LUA_TFUNCTION) return _true;
  lua_pop(state, 1);
  return _false;
}

// Common path of the CallFunction variants, run in the object's own state when there is one. out
// is cleared before the arguments are read, so it must not be one of them.
Variable& LuaScriptManager::CallWith(Variable& out, ScriptObject* object, _long function, const Variable* arguments,
                                     _dword count) {
  out.Clear();
  lua_State* state = object != _null ? StateOf(object, _null) : mLuaState;
  if (function == 0 || state == _null || !PushCallee(state, object, function)) return out;
  // Reserves room for all arguments plus the working slots: 3 arguments ask for 11.
  if (!lua_checkstack(state, int(count) + kStackReserve)) {
    lua_pop(state, 1);
    return out;
  }
  for (_dword i = 0; i < count; ++i) ToLua(state, arguments[i]);
  return CallPushed(out, state, int(count));
}

Variable& LuaScriptManager::CallFunctionArgs(Variable& out, ScriptObject* object, _long function,
                                             const Array<Variable>& arguments) {
  return CallWith(out, object, function, arguments.begin(), arguments.Count());
}

Variable& LuaScriptManager::CallFunction1(Variable& out, ScriptObject* object, _long function,
                                          const Variable& argument) {
  return CallWith(out, object, function, &argument, 1);
}

Variable& LuaScriptManager::CallFunction0(Variable& out, ScriptObject* object, _long function) {
  // With a count of 0 the null argument pointer is never read.
  return CallWith(out, object, function, _null, 0);
}

}  // namespace Orvex
