/*
 * Compiles and runs Lua source held in strings, buffers or files. Run paths meet in RunUtf8, which
 * loads, calls and delivers one result; compile paths meet in LoadAndReference, which keeps the
 * function in the registry without running it. Both pass their status through CaptureError, which
 * sets mLastError, before LogLastError prints it.
 */
#include <lua.hpp>

#include <cstring>

#include "engine/common/Assert.h"
#include "engine/common/Kernel.h"
#include "engine/common/Memory.h"
#include "engine/common/NamedByteBuffer.h"
#include "engine/common/Print.h"
#include "engine/common/StringEncoding.h"
#include "engine/common/Variable.h"
#include "engine/platform/WholeFile.h"
#include "engine/script/LuaScriptManager.h"
#include "engine/script/Utf8Copy.h"
#include "engine/storage/IResourceManager.h"

namespace Orvex {

namespace {

// A buffer that starts with these four bytes goes to LoadConfig in RunBuffer instead of the Lua
// loader.
const _byte kConfigMagic[4] = {'L', 'U', 'C', '1'};

// A script's bytes: through the kernel's resource manager when there is
// one (archives first, plain files as its lookup allows; stored compressed
// forms come out plain), else straight from the file.
_bool ReadScript(StringPtr name, NamedByteBuffer& bytes) {
  IResourceManager* manager = gKernel->GetResourceManager();
  return manager != _null ? manager->LoadResource(name, bytes, _true) : ReadWholeFile(name, bytes);
}

}  // namespace

// Appends a stack trace to a string error. Other error values, or a state without a usable
// debug.traceback, keep the original value as the result.
int LuaScriptManager::ErrorHandler(lua_State* state) {
  if (lua_type(state, 1) != LUA_TSTRING) return 1;
  lua_pushstring(state, "debug");
  lua_rawget(state, LUA_GLOBALSINDEX);
  if (lua_type(state, -1) != LUA_TTABLE) {
    lua_settop(state, 1);
    return 1;
  }
  lua_pushstring(state, "traceback");
  lua_rawget(state, -2);
  if (lua_type(state, -1) != LUA_TFUNCTION) {
    lua_settop(state, 1);
    return 1;
  }
  lua_pushvalue(state, 1);
  // Level 2 starts the trace at the function that raised the error, skipping traceback and this
  // handler.
  lua_pushinteger(state, 2);
  lua_call(state, 2, 1);
  return 1;
}

// Expects the function and its arguments on top of the stack and replaces them with one value, the
// result or the error. With top 5 and 2 arguments the function sits at 3; the handler takes slot 3
// and is removed after the call, so the value ends up at 3.
int LuaScriptManager::ProtectedCall(lua_State* state, int arguments) {
  // Remembered because the script may switch profiling during the call; the push and the unwind
  // must stay paired.
  const _bool marked = mProfiling;
  if (marked) mProfStack.Push(_null);
  const int function = lua_gettop(state) - arguments;
  lua_pushcfunction(state, ErrorHandler);
  lua_insert(state, function);
  const int status = lua_pcall(state, arguments, 1, function);
  lua_remove(state, function);
  if (marked) UnwindProfileStack();
  if (status != 0) lua_gc(state, LUA_GCCOLLECT, 0);
  return status;
}

// On success the result stays on the stack; on failure the error value is popped. An error that is
// neither string nor number leaves mLastError empty and raises no callback.
_bool LuaScriptManager::CaptureError(lua_State* state, int status) {
  if (status == 0) {
    mLastError = u"";
    return _true;
  }
  const int type = lua_type(state, -1);
  if (type == LUA_TSTRING || type == LUA_TNUMBER) {
    size_t length = 0;
    const char* text = lua_tolstring(state, -1, &length);
    _char* wide = StringEncoding::Utf8ToWide(_null, 0, text, _long(length));
    mLastError = wide;
    HeapFree(wide);
    RaiseErrorCallback(mLastError);
  } else {
    mLastError = u"";
  }
  lua_pop(state, 1);
  return _false;
}

void LuaScriptManager::LogLastError(_bool reportToCall) {
  PrintTraceAndError(u"[LS] %ls", mLastError.Str());
  // A run started by a native call reports its error to that call's script.
  if (reportToCall && mDepth > 0) {
    mCallError = mLastError;
    mCallErrorDepth = mDepth;
  }
}

// Returns 0 on failure, a value luaL_ref does not give to a function. luaL_ref also pops the
// function, leaving the stack balanced.
_long LuaScriptManager::LoadAndReference(const _chara* text, _dword length, const _chara* chunkName) {
  if (mLuaState == _null) return 0;
  const int status = luaL_loadbuffer(mLuaState, text, length, chunkName);
  if (!CaptureError(mLuaState, status)) {
    LogLastError(_false);
    return 0;
  }
  if (!OV_ASSERT_TEXT(lua_type(mLuaState, -1) == LUA_TFUNCTION, u"lua_type( mLuaState, -1 ) == LUA_TFUNCTION")) {
    lua_pop(mLuaState, 1);
    return 0;
  }
  return luaL_ref(mLuaState, LUA_REGISTRYINDEX);
}

_long LuaScriptManager::CompileString(StringPtr text) {
  Utf8Copy utf8(text);
  return LoadAndReference(utf8.Str(), utf8.Length(), utf8.Str());
}

_long LuaScriptManager::CompileBuffer(const void* data, _dword size) {
  // A NUL-terminated copy: the text is its own chunk name.
  _chara* copy = static_cast<_chara*>(HeapAllocate(size + 1));
  if (copy == _null) return 0;
  if (size > 0) std::memcpy(copy, data, size);
  copy[size] = 0;
  const _long reference = LoadAndReference(copy, size, copy);
  HeapFree(copy);
  return reference;
}

_long LuaScriptManager::CompileFile(StringPtr name) {
  NamedByteBuffer file;
  if (!ReadScript(name, file)) return 0;
  return CompileBuffer(file.Data(), file.Size());
}

Variable& LuaScriptManager::RunUtf8(Variable& out, const _chara* text, _dword length, const _chara* chunkName,
                                    _dword mode, _bool reportToCall) {
  out.Clear();
  if (mLuaState == _null) return out;
  int status = luaL_loadbuffer(mLuaState, text, length, chunkName);
  // Load and run errors share one status, so both are reported below.
  if (status == 0) status = ProtectedCall(mLuaState, 0);
  if (!CaptureError(mLuaState, status)) {
    LogLastError(reportToCall);
    return out;
  }
  if (mode == _SCRIPT_RESULT_DROP) {
    lua_pop(mLuaState, 1);
  } else if (mode == _SCRIPT_RESULT_CONVERT) {
    ToVariable(mLuaState, -1, out);
    lua_pop(mLuaState, 1);
  } else {
    // The result stays on the stack, and these fields record that and the call depth it belongs
    // to.
    mForwardResult = _true;
    mForwardDepth = mDepth;
  }
  return out;
}

Variable& LuaScriptManager::RunString(Variable& out, StringPtr text, StringPtr chunkName, _dword mode) {
  Utf8Copy utf8(text);
  Utf8Copy name(chunkName.IsEmpty() ? text : chunkName);
  return RunUtf8(out, utf8.Str(), utf8.Length(), name.Str(), mode, _false);
}

Variable& LuaScriptManager::RunBuffer(Variable& out, const void* data, _dword size, StringPtr name, _dword mode) {
  const _byte* bytes = static_cast<const _byte*>(data);
  // The size is tested first so that a shorter buffer is not read past its end. mode plays no part
  // for such data.
  if (size >= sizeof(kConfigMagic) && std::memcmp(bytes, kConfigMagic, sizeof(kConfigMagic)) == 0) {
    out.Clear();
    LoadConfig(bytes, size);
    return out;
  }
  // Lua takes a chunk name starting with @ as a file name and shows it as such in messages.
  String chunk(u"@");
  chunk += name.Str();
  Utf8Copy chunkName(chunk);
  return RunUtf8(out, static_cast<const _chara*>(data), size, chunkName.Str(), mode, _true);
}

Variable& LuaScriptManager::RunFile(Variable& out, StringPtr name, _dword mode) {
  NamedByteBuffer file;
  if (!ReadScript(name, file)) {
    // An unreadable file yields a void variable, and mLastError stays as it was.
    out.Copy(Variable::Void());
    return out;
  }
  return RunBuffer(out, file.Data(), file.Size(), name, mode);
}

}  // namespace Orvex
