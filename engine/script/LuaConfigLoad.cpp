// Loading and saving configuration objects in the manager.
//
// A loaded file names the global that receives the object. The name comes
// from outside, so it is never turned into script source: it must be an
// identifier path ("settings", "game.options") and the assignment
// _G.<name> = __luaconf.box(_G.<name>_host) is made through the script API.

#include <lua.hpp>

#include "engine/common/Print.h"
#include "engine/common/StringEncoding.h"
#include "engine/platform/File.h"
#include "engine/script/LuaConfig.h"
#include "engine/script/LuaScriptManager.h"

namespace Orvex {

namespace {

_bool IsIdentifierStart(_chara c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
_bool IsIdentifierPart(_chara c) { return IsIdentifierStart(c) || (c >= '0' && c <= '9'); }

}  // namespace

_bool IsIdentifierPath(const _chara* name) {
  _dword length = 0;
  _bool segmentStart = _true;
  for (const _chara* c = name; *c != 0; ++c, ++length) {
    if (length >= kMaxConfigNameBytes) return _false;
    if (segmentStart) {
      if (!IsIdentifierStart(*c)) return _false;
      segmentStart = _false;
    } else if (*c == '.') {
      segmentStart = _true;
    } else if (!IsIdentifierPart(*c)) {
      return _false;
    }
  }
  return length > 0 && !segmentStart;
}

namespace {

// Walks a field path from the globals, metamethods applying as in `_G.a.b`:
// pushes the field (suffix appended to its last segment), or, with
// assignValue, assigns the value at that index to it.
void WalkPath(lua_State* state, const char* path, const char* suffix, int assignValue) {
  const int top = lua_gettop(state);
  lua_pushvalue(state, LUA_GLOBALSINDEX);
  const char* segment = path;
  for (;;) {
    const char* end = segment;
    while (*end != 0 && *end != '.') ++end;
    lua_pushlstring(state, segment, size_t(end - segment));
    const _bool last = *end == 0;
    if (last && suffix != _null) {
      lua_pushstring(state, suffix);
      lua_concat(state, 2);
    }
    if (last && assignValue != 0) {
      lua_pushvalue(state, assignValue);
      lua_settable(state, -3);
      lua_settop(state, top);
      return;
    }
    lua_gettable(state, -2);
    lua_remove(state, -2);
    if (last) return;
    segment = end + 1;
  }
}

// Run protected with the name as its argument: the boxing step of a load.
int BoxConfig(lua_State* state) {
  const char* name = lua_tostring(state, 1);
  lua_getfield(state, LUA_GLOBALSINDEX, "__luaconf");
  if (!lua_istable(state, -1)) return luaL_error(state, "config %s: no __luaconf library", name);
  lua_getfield(state, -1, "box");
  if (!lua_isfunction(state, -1)) return luaL_error(state, "config %s: __luaconf.box is no function", name);
  WalkPath(state, name, "_host", 0);
  lua_call(state, 1, 1);
  WalkPath(state, name, _null, lua_gettop(state));
  return 0;
}

}  // namespace

void LuaScriptManager::LoadConfig(const _byte* data, _dword size) {
  if (mLuaState == _null) return;
  LuaConfig* config = LuaConfig::Load(data, size);
  if (config == _null) return;
  const _chara* name = config->Name();
  if (!IsIdentifierPath(name)) {
    _char text[256];
    StringEncoding::AnsiToWide(text, 256, name);
    PrintTraceAndError(u"[LS] Config name is not an identifier path: %ls", text);
    delete config;
    return;
  }
  mConfigs.Add(config);
  lua_State* state = mLuaState;
  const int top = lua_gettop(state);

  // The tree, as a light userdata under "<name>_host" in the table at
  // index 1 of the globals' metatable (the configuration library's).
  if (lua_getmetatable(state, LUA_GLOBALSINDEX)) {
    lua_rawgeti(state, -1, 1);
    if (lua_type(state, -1) == LUA_TTABLE) {
      lua_pushstring(state, name);
      lua_pushstring(state, "_host");
      lua_concat(state, 2);
      lua_pushlightuserdata(state, const_cast<LuaConfig::Node*>(config->Root()));
      lua_rawset(state, -3);
    }
  }
  lua_settop(state, top);

  lua_pushcfunction(state, BoxConfig);
  lua_pushstring(state, name);
  if (!CaptureError(state, ProtectedCall(state, 1))) {
    LogLastError(_false);
  } else {
    lua_pop(state, 1);
  }
  lua_settop(state, top);
}

void LuaScriptManager::SaveConfig(const LuaConfig* config, StringPtr name, StringPtr path) {
  if (config == _null) {
    PrintTraceAndError(u"[LS] Convert config needs a conf object");
    return;
  }
  File file;
  if (!file.Create(path)) {
    PrintTraceAndError(u"[LS] Can't create file for saving config");
    return;
  }
  Array<_byte> bytes;
  config->Serialize(name, bytes);
  if (!file.Write(bytes.begin(), bytes.Count())) PrintTraceAndError(u"[LS] Can't create file for saving config");
}

}  // namespace Orvex
