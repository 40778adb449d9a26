/*
 * Turns Lua values into engine text and engine text into Lua strings. Both directions try a fixed
 * buffer first and convert again into a heap block when the text was cut.
 */
#include <lua.hpp>

#include "engine/common/Memory.h"
#include "engine/common/StringEncoding.h"
#include "engine/common/StringFormatter.h"
#include "engine/script/LuaScriptManager.h"

namespace Orvex {

namespace {

// UTF-8 bytes into buffer, or into a heap block of their own when they do
// not fit.
_char* DecodeInto(const char* bytes, size_t length, _char* buffer, _dword size, _bool* allocated) {
  _bool cut = _false;
  StringEncoding::Utf8ToWide(buffer, size, bytes, _long(length), _null, &cut);
  if (!cut) return buffer;
  _char* whole = StringEncoding::Utf8ToWide(_null, 0, bytes, _long(length));
  if (whole == _null) return buffer;  // what fitted
  *allocated = _true;
  return whole;
}

// Needs a size of at least 1, as the last slot is kept for the terminator: size 4 turns "table"
// into "tab".
_char* CopyInto(const _char* text, _char* buffer, _dword size) {
  _dword i = 0;
  for (; text[i] != 0 && i + 1 < size; ++i) buffer[i] = text[i];
  buffer[i] = 0;
  return buffer;
}

}  // namespace

// The result is either buffer or a heap block; the caller frees it only when allocated is set.
_char* LuaScriptManager::ConvertToText(lua_State* state, int index, _char* buffer, _dword size, _bool* allocated) {
  *allocated = _false;
  // Made absolute because the pushes below shift relative indices: with top 5, -2 becomes 4.
  // Pseudo-indices stay as they are.
  if (index < 0 && index > LUA_REGISTRYINDEX) index = lua_gettop(state) + index + 1;
  switch (lua_type(state, index)) {
    case LUA_TSTRING:
    case LUA_TNUMBER: {
      // A copy, so that a number argument stays a number.
      lua_pushvalue(state, index);
      size_t length = 0;
      const char* bytes = lua_tolstring(state, -1, &length);
      _char* text = DecodeInto(bytes, length, buffer, size, allocated);
      lua_pop(state, 1);
      return text;
    }
    case LUA_TTABLE: {
      if (luaL_getmetafield(state, index, "__tostring")) {
        if (lua_type(state, -1) == LUA_TFUNCTION) {
          lua_pushvalue(state, index);
          // A failing __tostring, or one that returns no string, falls back to the address form.
          if (lua_pcall(state, 1, 1, 0) == 0 && lua_type(state, -1) == LUA_TSTRING) {
            size_t length = 0;
            const char* bytes = lua_tolstring(state, -1, &length);
            _char* text = DecodeInto(bytes, length, buffer, size, allocated);
            // Popped only after decoding, since the bytes belong to the string on the stack.
            lua_pop(state, 1);
            return text;
          }
        }
        // One value is left on each path here: the non-function field, the error or the unsuitable
        // result.
        lua_pop(state, 1);
      }
      StringFormatter::FormatBuffer(buffer, size, u"table: 0x%p", lua_topointer(state, index));
      return buffer;
    }
    case LUA_TNIL:
      return CopyInto(u"nil", buffer, size);
    case LUA_TBOOLEAN:
      return CopyInto(lua_toboolean(state, index) ? u"true" : u"false", buffer, size);
    case LUA_TFUNCTION:
      StringFormatter::FormatBuffer(buffer, size, u"function: 0x%p", lua_topointer(state, index));
      return buffer;
    default:
      return CopyInto(u"", buffer, size);
  }
}

void LuaScriptManager::PushUtf8(lua_State* state, StringPtr text) {
  _chara bytes[512];
  _dword length = 0;
  _bool cut = _false;
  StringEncoding::WideToUtf8(bytes, sizeof(bytes), text.Str(), -1, &length, &cut);
  if (!cut) {
    lua_pushlstring(state, bytes, length);
    return;
  }
  _chara* whole = StringEncoding::WideToUtf8(_null, 0, text.Str(), -1, &length);
  // A failed conversion still pushes a string, so callers can count on exactly one new value.
  lua_pushlstring(state, whole != _null ? whole : "", whole != _null ? length : 0);
  HeapFree(whole);
}

}  // namespace Orvex
