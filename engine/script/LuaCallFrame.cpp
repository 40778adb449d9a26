/*
 * Carries arguments and results between Lua and native functions through a stack of call frames.
 * BeginCall pushes a frame, GetSelf sets the object apart from the arguments, the readers work on
 * the top frame, and a return operation ends it before pushing its result. Argument texts wait in
 * mPendingTexts, tagged with the frame's depth, until that frame ends. An error set during the
 * call makes the return push nothing. The remaining methods keep script functions in the registry
 * or in an object's table.
 */
#include <lua.hpp>

#include "engine/common/Memory.h"
#include "engine/common/StringEncoding.h"
#include "engine/script/LuaNumbers.h"
#include "engine/script/LuaScriptManager.h"
#include "engine/script/ScriptBinding.h"
#include "engine/script/ScriptObject.h"

namespace Orvex {

namespace {

const _dword kTextBufferUnits = 1024;  // 2,048-byte argument text buffers
const _dword kUtf8ScratchBytes = 1024;

}  // namespace

_bool LuaScriptManager::GrowFrames() { return mFrames.Add(CallFrame()) != Array<CallFrame>::kNoIndex; }

ScriptFunction LuaScriptManager::BeginCall(ScriptFunction function) {
  // At first every value on the Lua stack counts as an argument; GetSelf takes the object out
  // later.
  PushFrame(mLuaState, _null, 1, 1, mLuaState != _null ? lua_gettop(mLuaState) : 0);
  if (function == _null && mLuaState != _null) {
    // The native function sits in the first upvalue of the running closure, so a null function
    // works only inside a thunk.
    function = reinterpret_cast<ScriptFunction>(lua_touserdata(mLuaState, lua_upvalueindex(1)));
  }
  return function;
}

ScriptObject* LuaScriptManager::GetSelf(_long reserved, _bool peek) {
  CallFrame* frame = TopFrame();
  if (frame == _null) return _null;
  if (frame->mSelf != _null) return frame->mSelf;
  ScriptObject* self = ObjectAt(frame->mState, 1);
  // For a method called with two arguments the stack holds three values: the base becomes 2 and
  // the count 2, so argument 0 is stack index 2. Peeking leaves the frame as it was. The count
  // comes from the stack top, so nothing may be pushed before this point.
  if (self != _null && !peek) {
    frame->mSelf = self;
    frame->mSelfIndex = 1;
    frame->mBase = 2;
    frame->mCount = lua_gettop(frame->mState) - 1;
  }
  return self;
}

// Gives the stack index of an argument, or 0, which is no valid Lua index, when it is missing. The
// state is written only on success.
int LuaScriptManager::ArgumentIndex(_dword argument, lua_State** state) {
  CallFrame* frame = TopFrame();
  if (frame == _null || argument >= _dword(frame->mCount)) return 0;
  *state = frame->mState;
  return frame->mBase + int(argument);
}

// Every numeric reader goes through this double; lua_tonumber also accepts numeric strings and
// gives 0 for other values.
_double LuaScriptManager::ArgumentNumber(_dword argument) {
  lua_State* state = _null;
  const int index = ArgumentIndex(argument, &state);
  return index != 0 ? lua_tonumber(state, index) : 0.0;
}

_dword LuaScriptManager::GetArgCount() {
  CallFrame* frame = TopFrame();
  return frame != _null ? _dword(frame->mCount) : 0;
}

_bool LuaScriptManager::GetArgBool(_dword argument) {
  lua_State* state = _null;
  const int index = ArgumentIndex(argument, &state);
  return index != 0 && lua_toboolean(state, index) != 0;
}

// The narrow readers keep only the low bits of the whole number: 300 reads as 44 in an unsigned
// byte.
_char LuaScriptManager::GetArgWChar(_dword argument) { return _char(TruncateNumber(ArgumentNumber(argument))); }
_tiny LuaScriptManager::GetArgInt8(_dword argument) { return _tiny(TruncateNumber(ArgumentNumber(argument))); }
_short LuaScriptManager::GetArgInt16(_dword argument) { return _short(TruncateNumber(ArgumentNumber(argument))); }
_long LuaScriptManager::GetArgInt32(_dword argument) {
  // The step through _dword maps the upper unsigned half to negative values: 4294967295 reads as
  // -1.
  return _long(_dword(TruncateNumber(ArgumentNumber(argument))));
}
_large LuaScriptManager::GetArgInt64(_dword argument) { return TruncateNumber(ArgumentNumber(argument)); }
_byte LuaScriptManager::GetArgUInt8(_dword argument) { return _byte(TruncateNumber(ArgumentNumber(argument))); }
_word LuaScriptManager::GetArgUInt16(_dword argument) { return _word(TruncateNumber(ArgumentNumber(argument))); }
_dword LuaScriptManager::GetArgUInt32(_dword argument) { return _dword(TruncateNumber(ArgumentNumber(argument))); }
_qword LuaScriptManager::GetArgUInt64(_dword argument) { return _qword(TruncateNumber(ArgumentNumber(argument))); }
_float LuaScriptManager::GetArgFloat(_dword argument) { return _float(ArgumentNumber(argument)); }
_double LuaScriptManager::GetArgDouble(_dword argument) { return ArgumentNumber(argument); }

StringPtr LuaScriptManager::GetArgString(_dword argument) {
  lua_State* state = _null;
  const int index = ArgumentIndex(argument, &state);
  if (index == 0) return StringPtr();
  if (mFreeBuffers.IsEmpty()) {
    _char* buffer = static_cast<_char*>(HeapAllocate(kTextBufferUnits * sizeof(_char)));
    if (buffer == _null) return StringPtr();
    mFreeBuffers.Enqueue(buffer);
  }
  // The buffer is only looked at here. It leaves the free queue once the text really lies in it; a
  // text that needed its own allocation leaves it free for the next reader.
  _char* buffer = mFreeBuffers.Front();
  _bool allocated = _false;
  _char* text = ConvertToText(state, index, buffer, kTextBufferUnits, &allocated);
  PendingText pending;
  pending.mDepth = mDepth;
  if (allocated) {
    pending.mText = text;
    pending.mPooled = _false;
  } else {
    mFreeBuffers.Dequeue();
    pending.mText = buffer;
    pending.mPooled = _true;
  }
  // From here the list owns the text, and ending the call at this depth gives it back.
  mPendingTexts.Add(pending);
  return text;
}

ScriptObject* LuaScriptManager::GetArgObject(_dword argument) {
  lua_State* state = _null;
  const int index = ArgumentIndex(argument, &state);
  return index != 0 ? ObjectAt(state, index) : _null;
}

// Releases the texts of this depth and deeper. Entries are appended as calls nest, so the walk
// starts at the end: with depths 1, 2, 2 and depth 2 ending, two go and the first stays.
void LuaScriptManager::ReleasePendingTexts(_dword depth) {
  while (!mPendingTexts.IsEmpty()) {
    const PendingText& last = mPendingTexts[mPendingTexts.Count() - 1];
    if (last.mDepth < depth) break;
    if (last.mPooled) {
      mFreeBuffers.Enqueue(last.mText);
    } else {
      HeapFree(last.mText);
    }
    mPendingTexts.RemoveAt(mPendingTexts.Count() - 1);
  }
}

// Ends the top frame and returns it, or null when there is no frame or an error is to be raised;
// callers then push nothing.
const LuaScriptManager::CallFrame* LuaScriptManager::EndCallSlowly() {
  const _dword depth = mDepth;
  if (!mPendingTexts.IsEmpty()) ReleasePendingTexts(depth);
  if (depth == 0) return _null;
  CallFrame* ended = mFrames.begin() + (depth - 1);
  // Return compares this depth with mForwardDepth after mDepth has already dropped. The slot stays
  // in mFrames, so the pointer must be used before another call begins.
  ended->mDepth = depth;
  --mDepth;
  // An error set at depth 2 is left alone while a call at depth 3 ends, because 2 < 3; it is
  // handled when depth 2 itself ends.
  return mCallErrorDepth < depth || EndCallWithError(depth) ? ended : _null;
}

// Returns false when the error belongs to this depth and has a text. The text is then kept as
// UTF-8 in mRaiseText with mRaise set, replacing an earlier one. An error left from a deeper call
// is dropped without being raised.
_bool LuaScriptManager::EndCallWithError(_dword depth) {
  const _bool raise = mCallErrorDepth == depth && !mCallError.IsEmpty();
  if (raise) {
    HeapFree(mRaiseText);
    mRaiseText = StringEncoding::WideToUtf8(_null, 0, mCallError.Str());
    mRaise = _true;
  }
  mCallError = u"";
  mCallErrorDepth = 0;
  return !raise;
}

// Ties the error to the current depth; a second call replaces the first, and an empty text raises
// nothing.
void LuaScriptManager::SetCallError(StringPtr text) {
  mCallError = text.Str();
  mCallErrorDepth = mDepth;
}

_dword LuaScriptManager::Return() {
  const CallFrame* ended = EndCall();
  if (ended == _null) return 0;
  if (ended->mSelf != _null) {
    // A method without a result returns its own object.
    lua_pushvalue(ended->mState, ended->mSelfIndex);
    return 1;
  }
  // A forwarded result already lies on the stack, so only its count is returned. The depth check
  // keeps it for the call that asked for it, and the flag is cleared so that it is used once.
  if (mForwardResult && mForwardDepth == ended->mDepth) {
    mForwardResult = _false;
    return 1;
  }
  return 0;
}

// The call ends before the push, and a null frame gives a result count of 0. A 64-bit 0x1FFFFFFFF
// reaches the script as -1.
#define OV_RETURN_INTEGER(Name, Type, Push)       \
  _dword LuaScriptManager::Name(Type value) {     \
    const CallFrame* ended = EndCall();           \
    if (ended == _null) return 0;                 \
    lua_pushinteger(ended->mState, Push);         \
    return 1;                                     \
  }

// Integers arrive as 32-bit script integers: small types extended by their
// sign, wide ones cut to the signed value of their low 32 bits.
OV_RETURN_INTEGER(ReturnWChar, _char, _long(value))
OV_RETURN_INTEGER(ReturnInt8, _tiny, _long(value))
OV_RETURN_INTEGER(ReturnInt16, _short, _long(value))
OV_RETURN_INTEGER(ReturnInt32, _long, value)
OV_RETURN_INTEGER(ReturnInt64, _large, _long(_dword(_qword(value))))
OV_RETURN_INTEGER(ReturnUInt8, _byte, _long(value))
OV_RETURN_INTEGER(ReturnUInt16, _word, _long(value))
OV_RETURN_INTEGER(ReturnUInt32, _dword, _long(value))
OV_RETURN_INTEGER(ReturnUInt64, _qword, _long(_dword(value)))
#undef OV_RETURN_INTEGER

_dword LuaScriptManager::ReturnBool(_bool value) {
  const CallFrame* ended = EndCall();
  if (ended == _null) return 0;
  lua_pushboolean(ended->mState, value ? 1 : 0);
  return 1;
}

_dword LuaScriptManager::ReturnFloat(_float value) { return ReturnDouble(value); }

_dword LuaScriptManager::ReturnDouble(_double value) {
  const CallFrame* ended = EndCall();
  if (ended == _null) return 0;
  lua_pushnumber(ended->mState, value);
  return 1;
}

_dword LuaScriptManager::ReturnString(StringPtr value) {
  // Converted before the call ends: the text may be one of the call's own
  // argument texts, which ending the call releases.
  _dword length = 0;
  _bool cut = _false;
  _chara* whole = _null;
  if (mUtf8Scratch != _null) {
    StringEncoding::WideToUtf8(mUtf8Scratch, kUtf8ScratchBytes, value.Str(), -1, &length, &cut);
  }
  // Texts that do not fit the scratch buffer, or all texts when there is none, are converted again
  // into a heap block of their own.
  if (mUtf8Scratch == _null || cut) whole = StringEncoding::WideToUtf8(_null, 0, value.Str(), -1, &length);
  const CallFrame* ended = EndCall();
  if (ended == _null) {
    // The converted block is owned here and must be freed on this path too.
    HeapFree(whole);
    return 0;
  }
  if (whole != _null) {
    lua_pushlstring(ended->mState, whole, length);
    HeapFree(whole);
  } else if (mUtf8Scratch != _null && !cut) {
    lua_pushlstring(ended->mState, mUtf8Scratch, length);
  } else {
    // With no converted text at hand an empty string is pushed, so that the count of 1 stays true.
    lua_pushstring(ended->mState, "");
  }
  return 1;
}

_dword LuaScriptManager::ReturnObject(ScriptObject* object) {
  const CallFrame* ended = EndCall();
  if (ended == _null) return 0;
  // PushProxy leaves one value on the stack even when it returns false, so there is always one
  // result; only a real proxy is handed over.
  if (PushProxy(ended->mState, object)) HandOver(ended->mState, object);
  return 1;
}

// Function references.

_long LuaScriptManager::CreateFunctionRef(ScriptFunction function, ScriptThunk thunk) {
  if (mLuaState == _null) return 0;
  PushAccessor(mLuaState, function, thunk != _null ? thunk : FunctionThunk);
  RegisterProfileName(function, u"", "__call", u"");
  // luaL_ref pops the closure and keeps it alive until ReleaseFunctionRef is called.
  return luaL_ref(mLuaState, LUA_REGISTRYINDEX);
}

_dword LuaScriptManager::SetObjectFunction(ScriptObject* object, _dword key, _dword argument) {
  lua_State* state = _null;
  const int index = ArgumentIndex(argument, &state);
  if (index == 0 || lua_type(state, index) != LUA_TFUNCTION) return 0;
  if (!PushProxy(state, object)) {
    lua_pop(state, 1);
    return 0;
  }
  // The key is stored as light userdata, so it cannot collide with the object's string or number
  // fields, and the raw set bypasses metamethods.
  lua_pushlightuserdata(state, reinterpret_cast<void*>(std::uintptr_t(key)));
  lua_pushvalue(state, index);
  lua_rawset(state, -3);
  lua_pop(state, 1);
  return key;
}

_long LuaScriptManager::GetArgFunction(_dword argument) {
  lua_State* state = _null;
  const int index = ArgumentIndex(argument, &state);
  if (index == 0 || lua_type(state, index) != LUA_TFUNCTION) return 0;
  // luaL_ref pops what it stores, so a copy is pushed and the argument stays in place.
  lua_pushvalue(state, index);
  return luaL_ref(state, LUA_REGISTRYINDEX);
}

void LuaScriptManager::ClearObjectFunction(ScriptObject* object, _dword& key) {
  lua_State* state = StateOf(object, _null);
  if (state != _null && key != 0) {
    if (PushProxy(state, object)) {
      lua_pushlightuserdata(state, reinterpret_cast<void*>(std::uintptr_t(key)));
      // Storing nil removes the entry. The pop below stands outside the branch because PushProxy
      // pushes a value in both cases.
      lua_pushnil(state);
      lua_rawset(state, -3);
    }
    lua_pop(state, 1);
  }
  // Zeroed even when there is no state, so a repeated call does nothing.
  key = 0;
}

void LuaScriptManager::ReleaseFunctionRef(_long& reference) {
  // Zero and Lua's negative special references hold nothing to release.
  if (reference > 0 && mLuaState != _null) luaL_unref(mLuaState, LUA_REGISTRYINDEX, reference);
  reference = 0;
}

// Moves a registry function into the object's table under the key. With a state and a positive
// reference, the reference is used up even when the object has no proxy, so the caller must not
// release it again. The key is returned in every case.
_dword LuaScriptManager::SetObjectFunctionRef(ScriptObject* object, _dword key, _long reference) {
  lua_State* state = StateOf(object, _null);
  if (state == _null || reference <= 0) return key;
  if (PushProxy(state, object)) {
    lua_pushlightuserdata(state, reinterpret_cast<void*>(std::uintptr_t(key)));
    lua_rawgeti(state, LUA_REGISTRYINDEX, reference);
    lua_rawset(state, -3);
  }
  lua_pop(state, 1);
  luaL_unref(state, LUA_REGISTRYINDEX, reference);
  return key;
}

}  // namespace Orvex
