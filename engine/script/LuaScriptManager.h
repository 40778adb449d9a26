#pragma once

#include "engine/common/Array.h"
#include "engine/common/Hash.h"
#include "engine/common/Queue.h"
#include "engine/common/Stack.h"
#include "engine/common/String.h"
#include "engine/script/IScriptManager.h"

struct lua_Debug;

namespace Orvex {

struct ClassRecord;
struct ProxyAnchor;
struct ScriptBinding;

// The script manager on LuaJIT (Lua 5.1 interface), interpreter only.
//
// Stock LuaJIT has none of the table extensions the binding model asks
// for, so they are built from standard parts:
// - a proxy (the script value of a native object) is a table whose
//   metatable is a small table of its own: the class's dispatch handlers,
//   "__metatable" = the class table, and in its array part the proxy's
//   anchor (a userdata holding the marker and the object), the object's own
//   table when it has one, and the class metatable M;
// - the class link is a copy of the class members (methods, constants)
//   kept in the proxy, or in the own table when the object has one, and
//   kept equal to M; a key found neither there nor among a script's own
//   values goes to the getter dispatch and the property accessors of M
//   (see LuaProxyLayout.h);
// - class tables find their member table through a weak-keyed table of
//   class links consulted by the class template's "__index";
// - the release hook is the anchor's finaliser: the anchor is reachable
//   only through its proxy, so it is finalised exactly when the proxy is
//   no longer reachable; objects with script references are held by a
//   strong table while their count is above 0 and are never finalised.
//
// Errors never unwind native frames that own resources: the return
// operations only record a pending error, and the thunks (whose locals are
// all trivially destructible) raise it after the native function has
// returned. No C++ exception reaches the script runtime.
class LuaScriptManager : public IScriptManager {
 public:
  LuaScriptManager();
  ~LuaScriptManager() override;
  LuaScriptManager(const LuaScriptManager&) = delete;
  LuaScriptManager& operator=(const LuaScriptManager&) = delete;

  void SetErrorCallback(ScriptErrorCallback callback) override { mErrorCallback = callback; }
  _long CreateState(lua_State* existing) override;
  _bool SwitchState(_long index) override;
  _dword GetScriptType() const override { return 2; }
  lua_State* GetLuaState() const override { return mLuaState; }
  void Start() override {}
  void Stop() override {}

  _long CompileString(StringPtr text) override;
  _long CompileBuffer(const void* data, _dword size) override;
  _long CompileFile(StringPtr name) override;
  Variable& RunString(Variable& out, StringPtr text, StringPtr chunkName, _dword mode) override;
  Variable& RunBuffer(Variable& out, const void* data, _dword size, StringPtr name, _dword mode) override;
  Variable& RunFile(Variable& out, StringPtr name, _dword mode) override;

  void SetGlobal(ScriptObject* object, const _chara* name, const Variable& value) override;
  void SetGlobal(ScriptObject* object, StringPtr name, const Variable& value) override;
  Variable& GetGlobal(Variable& out, ScriptObject* object, const _chara* name) override;
  Variable& GetGlobal(Variable& out, ScriptObject* object, StringPtr name) override;

  void BeginClass(const _chara* className, ScriptFunction constructor) override;
  void EndClass() override;
  void RegisterFunction(const _chara* name, ScriptFunction function, ScriptThunk thunk, _bool isStatic) override;
  void RegisterProperty(const _chara* name, ScriptFunction getter, ScriptThunk getterThunk, ScriptFunction setter,
                        ScriptThunk setterThunk) override;
  void RegisterGetter(const _chara* name, ScriptFunction getter, ScriptThunk thunk) override;
  void RegisterConstant(const _chara* name, const Variable& value, _dword reserved, _bool isStatic) override;
  void CreateGlobalObject(const _chara* globalName, const _chara* className) override;

  ScriptObject* BindObject(const _chara* className, ScriptObject* object, _bool ownTable) override;
  void UnbindObject(ScriptObject* object) override;
  ScriptObject* AttachObject(ScriptObject* parent, ScriptObject* child) override;
  ScriptObject* HoldObject(ScriptObject* object) override;
  void DetachObject(ScriptObject* parent, ScriptObject* child) override;
  void UnholdObject(ScriptObject* object) override;
  ScriptObject* AddObjectRef(ScriptObject* object) override;
  void ReleaseObjectRef(ScriptObject* object) override;

  ScriptObject* GetSelf(_long reserved, _bool peek) override;
  ScriptFunction BeginCall(ScriptFunction function) override;
  _long Reserved(_long value) override { return 0; }

  _long CreateFunctionRef(ScriptFunction function, ScriptThunk thunk) override;
  _dword SetObjectFunction(ScriptObject* object, _dword key, _dword argument) override;
  _long GetArgFunction(_dword argument) override;
  void ClearObjectFunction(ScriptObject* object, _dword& key) override;
  void ReleaseFunctionRef(_long& reference) override;
  _dword SetObjectFunctionRef(ScriptObject* object, _dword key, _long reference) override;

  _dword GetArgCount() override;
  _bool GetArgBool(_dword argument) override;
  _char GetArgWChar(_dword argument) override;
  _tiny GetArgInt8(_dword argument) override;
  _short GetArgInt16(_dword argument) override;
  _long GetArgInt32(_dword argument) override;
  _large GetArgInt64(_dword argument) override;
  _byte GetArgUInt8(_dword argument) override;
  _word GetArgUInt16(_dword argument) override;
  _dword GetArgUInt32(_dword argument) override;
  _qword GetArgUInt64(_dword argument) override;
  _float GetArgFloat(_dword argument) override;
  _double GetArgDouble(_dword argument) override;
  StringPtr GetArgString(_dword argument) override;
  ScriptObject* GetArgObject(_dword argument) override;
  void GetArgVariable(_dword argument, Variable& out) override;

  _dword ReturnVariable(const Variable& value) override;
  _dword Return() override;
  _dword ReturnBool(_bool value) override;
  _dword ReturnWChar(_char value) override;
  _dword ReturnInt8(_tiny value) override;
  _dword ReturnInt16(_short value) override;
  _dword ReturnInt32(_long value) override;
  _dword ReturnInt64(_large value) override;
  _dword ReturnUInt8(_byte value) override;
  _dword ReturnUInt16(_word value) override;
  _dword ReturnUInt32(_dword value) override;
  _dword ReturnUInt64(_qword value) override;
  _dword ReturnFloat(_float value) override;
  _dword ReturnDouble(_double value) override;
  _dword ReturnString(StringPtr value) override;
  _dword ReturnObject(ScriptObject* object) override;
  void SetCallError(StringPtr text) override;

  Variable& CallFunctionArgs(Variable& out, ScriptObject* object, _long function,
                             const Array<Variable>& arguments) override;
  Variable& CallFunction1(Variable& out, ScriptObject* object, _long function, const Variable& argument) override;
  Variable& CallFunction0(Variable& out, ScriptObject* object, _long function) override;

  void EnableProfiling(_bool enabled) override;
  void DumpProfile() override;
  void SetCostThreshold(_long milliseconds) override { mCostThreshold = milliseconds; }
  _long GetCostThreshold() const override { return mCostThreshold; }
  _bool IsProfiling() const override { return mProfiling; }
  void BeginNativeProfile(ScriptFunction function) override;
  void EndNativeProfile() override;
  void TrackAllocations(_long threshold) override;

  void RaiseErrorCallback(StringPtr text) override;
  StringPtr GetLastError() const override { return mLastError; }
  void CollectGarbage() override;
  void SaveConfig(const LuaConfig* config, StringPtr name, StringPtr path) override;

  // Configuration objects loaded so far (kept until the manager goes).
  _dword ConfigCount() const { return mConfigs.Count(); }
  const LuaConfig* Config(_dword index) const { return index < mConfigs.Count() ? mConfigs[index] : _null; }

  // Standard thunks, for callers that name them explicitly.
  static int FunctionThunk(lua_State* state);
  static int MethodThunk(lua_State* state);

 private:
  // What the manager keeps per script state.
  struct StateRecord {
    lua_State* mState = _null;
    _long mObjectsRef = 0;   // objects: light userdata → proxy, weak values
    _long mOwnedRef = 0;     // owned: the same, strong, while native code owns the object
    _long mTemplateRef = 0;  // the class template metatable
    _bool mOwnsState = _false;
    _long mKeptRef = 0;        // proxies of objects whose script reference count is above 0
    _long mLinksRef = 0;       // class links of class tables (weak keys)
    _long mAnchorMetaRef = 0;  // metatable of proxy anchors (the release hook)
  };
  // A native call in progress: its thread, its object and where its
  // arguments start on the stack.
  struct CallFrame {
    lua_State* mState = _null;
    ScriptObject* mSelf = _null;
    int mBase = 1;   // stack index of argument 0
    int mCount = 0;  // number of arguments
    int mSelfIndex = 1;  // where the object's proxy is
    _dword mDepth = 0;  // set when the call ends
  };
  // A text handed out by GetArgString, valid until its call ends.
  struct PendingText {
    _char* mText = _null;
    _dword mDepth = 0;
    _bool mPooled = _false;
  };
  struct ProfileRecord {
    String mName;
    const void* mKey = _null;
    _byte mCFunc = 0;
    String mSource;
    _long mLine = -1;
    _dword mCalls = 0;
    _qword mStart = 0;
    _qword mTotal = 0;
  };
  struct AllocationRecord {
    _long mTotal = 0;
    _dword mCount = 0;
  };
  enum class ThunkKind { kFunction, kMethod };

  // Run and compile (LuaScriptRun.cpp).
  _long LoadAndReference(const _chara* text, _dword length, const _chara* chunkName);
  Variable& RunUtf8(Variable& out, const _chara* text, _dword length, const _chara* chunkName, _dword mode,
                    _bool reportToCall);
  // Calls the function below n arguments with the error handler; 0 on success.
  int ProtectedCall(lua_State* state, int arguments);
  // Takes the error value on top (status != 0): last error, callback, pop.
  _bool CaptureError(lua_State* state, int status);
  void LogLastError(_bool reportToCall);
  static int ErrorHandler(lua_State* state);

  // States (LuaScriptManager.cpp).
  const StateRecord* RecordOf(_long index) const;
  void CloseStates();

  // Class binding (LuaClassBinding.cpp).
  void PushAccessor(lua_State* state, ScriptFunction function, ScriptThunk thunk);
  void StoreProperty(const _chara* name, ScriptFunction getter, ScriptThunk getterThunk, ScriptFunction setter,
                     ScriptThunk setterThunk);
  void RegisterProfileName(ScriptFunction function, StringPtr kind, const _chara* member, StringPtr suffix);
  // The accessor record of the class metatable at index, made when missing.
  ClassRecord* ClassRecordOf(lua_State* state, int meta);

  // Dispatch handlers and thunks (LuaDispatch.cpp).
  static int DispatchGet(lua_State* state, ProxyAnchor* anchor, int proxy, int meta);
  static int DispatchSet(lua_State* state, ProxyAnchor* anchor, int meta, int ownTable);
  static int ObjectGetter(lua_State* state);
  static int ObjectSetter(lua_State* state);
  static int GetterDispatch(lua_State* state);
  static int SetterDispatch(lua_State* state);
  // M[key] = value, and the same in the member copies of every instance.
  static void SetClassMember(lua_State* state, int meta, int key, int value);
  static _bool IsMemberCopy(lua_State* state, int index, int old, int proxy);
  // Pushes the member copy of a value for one object: native methods get a
  // closure of the object's own.
  static void PushMember(lua_State* state, int value, int anchor, int proxy);
  static int ObjectMethodThunk(lua_State* state);
  static int ToStringDispatch(lua_State* state);
  static int ClassIndexHandler(lua_State* state);
  static int ClassMemberHandler(lua_State* state);
  int RunThunk(lua_State* state, ThunkKind kind);
  // Calls a native function for an object with a frame of its own; the
  // result is on the stack when the count is 1. selfIndex is where the
  // object's proxy is (a stack or upvalue index).
  // (Inlined: it is on the way of every property read and method call.)
  __attribute__((always_inline)) _dword CallNative(lua_State* state, ScriptFunction function, ScriptObject* self,
                                                   int base, int count, int selfIndex) {
    if (function == _null || mProfiling || mDepth == mFrames.Count()) {
      return CallNativeSlowly(state, function, self, base, count, selfIndex);
    }
    PushFrame(state, self, selfIndex, base, count);
    const _dword depth = mDepth;
    _dword results = 0;
    try {
      results = function(*this, self);
    } catch (...) {
      return EndFailedCall(depth);
    }
    return mDepth < depth ? results : EndUnendedCall(depth);
  }
  // CallNative without a free frame, while profiling, or without a function.
  _dword CallNativeSlowly(lua_State* state, ScriptFunction function, ScriptObject* self, int base, int count,
                          int selfIndex);
  _dword CallNativeWithChecks(ScriptFunction function, ScriptObject* self, _dword depth);
  _dword EndFailedCall(_dword depth);
  _dword EndUnendedCall(_dword depth);
  // Raises the pending error recorded by a return operation (does not return).
  int RaisePendingError(lua_State* state);

  // Objects (LuaObjectBinding.cpp).
  // The anchor userdata at index, or null when the value is none.
  static ProxyAnchor* AnchorAt(lua_State* state, int index);
  // The live native object of the proxy at index, or null.
  static ScriptObject* ObjectAt(lua_State* state, int index);
  // The state a bound object's proxy lives in (null when there is none).
  lua_State* StateOf(ScriptObject* object, const StateRecord** record);
  // Pushes the object's proxy (nil when it has none); false when nothing was found.
  _bool PushProxy(lua_State* state, ScriptObject* object);
  // The object leaves the owned table.
  void HandOver(lua_State* state, ScriptObject* object);
  // table[light userdata object] = the value on top (popped).
  static void SetObjectEntry(lua_State* state, _long tableRef, ScriptObject* object);
  void LinkBinding(ScriptBinding* binding);
  void UnlinkBinding(ScriptBinding* binding);
  static int AnchorFinaliser(lua_State* state);

  // Call frames (LuaCallFrame.cpp).
  CallFrame* TopFrame() { return mDepth > 0 ? mFrames.begin() + (mDepth - 1) : _null; }
  // Opens a frame (null without memory).
  CallFrame* PushFrame(lua_State* state, ScriptObject* self, int selfIndex, int base, int count) {
    if (mDepth == mFrames.Count() && !GrowFrames()) return _null;
    CallFrame* frame = mFrames.begin() + mDepth++;
    frame->mState = state;
    frame->mSelf = self;
    frame->mSelfIndex = selfIndex;
    frame->mBase = base;
    frame->mCount = count > 0 ? count : 0;
    return frame;
  }
  _bool GrowFrames();
  // Index of argument i on the frame's stack, or 0 when it is missing.
  int ArgumentIndex(_dword argument, lua_State** state);
  _double ArgumentNumber(_dword argument);
  // The first step of every return operation: the ended frame (valid until
  // the next call opens one), or null when no frame was open or the call
  // ends with an error (nothing is pushed then).
  const CallFrame* EndCall() {
    const _dword depth = mDepth;
    if (depth == 0 || !mPendingTexts.IsEmpty() || mCallErrorDepth >= depth) return EndCallSlowly();
    CallFrame* ended = mFrames.begin() + (depth - 1);
    ended->mDepth = depth;
    mDepth = depth - 1;
    return ended;
  }
  // EndCall with pending texts or a pending call error.
  const CallFrame* EndCallSlowly();
  // Clears the pending call error of an ending call; false when it is to be raised.
  _bool EndCallWithError(_dword depth);
  // Releases the pending texts of calls at this depth and deeper.
  void ReleasePendingTexts(_dword depth);

  // Text (LuaTextConversion.cpp).
  // Converts the value at index to text into buffer (size units); answers
  // buffer, or a separate heap block (*allocated set) when it did not fit.
  static _char* ConvertToText(lua_State* state, int index, _char* buffer, _dword size, _bool* allocated);
  static void PushUtf8(lua_State* state, StringPtr text);

  // Values (LuaValueConversion.cpp).
  void ToLua(lua_State* state, const Variable& value);
  void ToVariable(lua_State* state, int index, Variable& out);
  void TableToVariable(lua_State* state, int index, Variable& out);
  _bool PushTableOf(lua_State* state, ScriptObject* object);
  Variable& CallPushed(Variable& out, lua_State* state, int arguments);
  Variable& CallWith(Variable& out, ScriptObject* object, _long function, const Variable* arguments, _dword count);
  // Globals or object fields whose name is on top of the stack (popped).
  void SetField(ScriptObject* object, const Variable& value);
  Variable& GetField(Variable& out, ScriptObject* object);
  // Pushes the function of a call; false (nothing pushed) when there is none.
  _bool PushCallee(lua_State* state, ScriptObject* object, _long function);

  // Profiling and allocation tracking (LuaProfiler.cpp, LuaAllocationTracker.cpp).
  void InstallHook();
  static void Hook(lua_State* state, lua_Debug* debug);
  void ProfileHook(lua_State* state, lua_Debug* debug);
  void EndProfileEntry(_bool cfunc);
  void UnwindProfileStack();
  static void* TrackingAllocator(void* data, void* block, size_t oldSize, size_t newSize);
  void AllocationHook(lua_State* state, lua_Debug* debug);
  void DumpAllocations();

  // Configuration files (LuaConfigLoad.cpp).
  void LoadConfig(const _byte* data, _dword size);

  Array<StateRecord> mStates;
  _long mCurrentState = -1;
  lua_State* mLuaState = _null;
  _long mObjectsRef = 0;
  _long mOwnedRef = 0;
  _long mTemplateRef = 0;

  _chara* mClassName = _null;  // the class being registered (UTF-8), null outside
  // The call frames: mFrames[0 .. mDepth - 1] are open, innermost last.
  Array<CallFrame> mFrames;
  _dword mDepth = 0;
  Array<PendingText> mPendingTexts;
  Queue<_char*> mFreeBuffers;
  _chara* mUtf8Scratch = _null;
  String mLastError;
  String mCallError;
  _dword mCallErrorDepth = 0;
  // Set by a return operation that ends its call with an error; the thunk
  // raises mRaiseText once the native function has returned.
  _bool mRaise = _false;
  _chara* mRaiseText = _null;
  ScriptErrorCallback mErrorCallback = _null;
  // A run with result mode 2 inside a native call leaves its result for
  // that call's Return (the call at depth mForwardDepth).
  _bool mForwardResult = _false;
  _dword mForwardDepth = 0;
  Array<LuaConfig*> mConfigs;

  _bool mProfiling = _false;
  _long mCostThreshold = -1;
  Hash<const void*, ProfileRecord> mProfile;
  Stack<ProfileRecord*> mProfStack;
  _long mAllocThreshold = -1;
  Hash<String, AllocationRecord> mAllocations;
  // Allocation tracking: the state's own allocator, and where the running
  // script is (key text "%ls:%d:%ls", its record once it has one).
  void* mBaseAllocator = _null;
  void* mBaseAllocatorData = _null;
  String mAllocKey;
  AllocationRecord* mAllocRecord = _null;

  Array<ClassRecord*> mClassRecords;
  ScriptBinding* mBindings = _null;  // live bindings, newest first
  _bool mClosing = _false;
};

}  // namespace Orvex
