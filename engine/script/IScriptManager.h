#pragma once

#include "engine/common/Array.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

struct lua_State;

namespace Orvex {

class IScriptManager;
class LuaConfig;
class ScriptObject;
class Variable;

// A native function reached from scripts. It reads its arguments with the
// manager's argument readers and ends with exactly one return operation,
// whose result count (0 or 1) it returns. `self` is the object of a method
// or property call, null for global functions and constructors.
using ScriptFunction = _dword (*)(IScriptManager& manager, ScriptObject* self);

// The script-side entry of a native function: a closure of the thunk with
// the native function as its first upvalue. Null selects the manager's
// standard thunk for the kind of registration.
using ScriptThunk = int (*)(lua_State* state);

// Receives the text of every captured script error.
using ScriptErrorCallback = void (*)(StringPtr text);

// Result modes of the run operations.
const _dword _SCRIPT_RESULT_DROP = 0;     // the result is popped
const _dword _SCRIPT_RESULT_CONVERT = 1;  // the first result becomes the returned variable
const _dword _SCRIPT_RESULT_FORWARD = 2;  // left on the stack for the running native call

// The script host. One implementation exists (LuaScriptManager); the
// engine reaches it through the kernel's script-manager slot. The order of
// the operations is the interface's slot order. Everything runs on the main
// thread; failures are return values and log lines, never exceptions.
class IScriptManager {
 public:
  virtual ~IScriptManager() = default;

  virtual void SetErrorCallback(ScriptErrorCallback callback) = 0;
  // A state record for an existing state (not closed by the manager) or,
  // with null, for a new state; returns its index.
  virtual _long CreateState(lua_State* existing) = 0;
  virtual _bool SwitchState(_long index) = 0;
  virtual _dword GetScriptType() const = 0;
  virtual lua_State* GetLuaState() const = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;

  // Compiled chunks kept in the script registry; 0 on failure (logged).
  virtual _long CompileString(StringPtr text) = 0;
  virtual _long CompileBuffer(const void* data, _dword size) = 0;
  virtual _long CompileFile(StringPtr name) = 0;

  // Runs and answers `out`: the invalid variable after an error, otherwise
  // as the result mode asks (see _SCRIPT_RESULT_*).
  virtual Variable& RunString(Variable& out, StringPtr text, StringPtr chunkName, _dword mode) = 0;
  // UTF-8 bytes under the chunk name "@" + name; bytes starting with "LUC1"
  // are a configuration file.
  virtual Variable& RunBuffer(Variable& out, const void* data, _dword size, StringPtr name, _dword mode) = 0;
  // The void variable when the file cannot be read. Files (here and in
  // CompileFile) are read through the kernel's resource manager when there
  // is one, else from disk.
  virtual Variable& RunFile(Variable& out, StringPtr name, _dword mode) = 0;

  // Globals (object null) or fields of an object's script table.
  virtual void SetGlobal(ScriptObject* object, const _chara* name, const Variable& value) = 0;
  virtual void SetGlobal(ScriptObject* object, StringPtr name, const Variable& value) = 0;
  virtual Variable& GetGlobal(Variable& out, ScriptObject* object, const _chara* name) = 0;
  virtual Variable& GetGlobal(Variable& out, ScriptObject* object, StringPtr name) = 0;

  // Class registration: BeginClass, then functions, properties and
  // constants, then EndClass. Names are UTF-8.
  virtual void BeginClass(const _chara* className, ScriptFunction constructor) = 0;
  virtual void EndClass() = 0;
  // A method of the open class, a static function of it, or (no class
  // open) a global function.
  virtual void RegisterFunction(const _chara* name, ScriptFunction function, ScriptThunk thunk,
                                _bool isStatic) = 0;
  // Properties of the open class; the empty name registers the catch-all
  // accessor, which also receives the key.
  virtual void RegisterProperty(const _chara* name, ScriptFunction getter, ScriptThunk getterThunk,
                                ScriptFunction setter, ScriptThunk setterThunk) = 0;
  virtual void RegisterGetter(const _chara* name, ScriptFunction getter, ScriptThunk thunk) = 0;
  virtual void RegisterConstant(const _chara* name, const Variable& value, _dword reserved,
                                _bool isStatic) = 0;
  // _G[globalName] = _G[className].new().
  virtual void CreateGlobalObject(const _chara* globalName, const _chara* className) = 0;

  // Objects: binding, ownership and references.
  virtual ScriptObject* BindObject(const _chara* className, ScriptObject* object, _bool ownTable) = 0;
  virtual void UnbindObject(ScriptObject* object) = 0;
  virtual ScriptObject* AttachObject(ScriptObject* parent, ScriptObject* child) = 0;
  virtual ScriptObject* HoldObject(ScriptObject* object) = 0;
  virtual void DetachObject(ScriptObject* parent, ScriptObject* child) = 0;
  virtual void UnholdObject(ScriptObject* object) = 0;
  virtual ScriptObject* AddObjectRef(ScriptObject* object) = 0;
  virtual void ReleaseObjectRef(ScriptObject* object) = 0;

  // The call-frame protocol of native functions.
  virtual ScriptObject* GetSelf(_long reserved, _bool peek) = 0;
  virtual ScriptFunction BeginCall(ScriptFunction function) = 0;
  virtual _long Reserved(_long value) = 0;

  // Script functions held by reference.
  virtual _long CreateFunctionRef(ScriptFunction function, ScriptThunk thunk) = 0;
  virtual _dword SetObjectFunction(ScriptObject* object, _dword key, _dword argument) = 0;
  virtual _long GetArgFunction(_dword argument) = 0;
  virtual void ClearObjectFunction(ScriptObject* object, _dword& key) = 0;
  virtual void ReleaseFunctionRef(_long& reference) = 0;
  virtual _dword SetObjectFunctionRef(ScriptObject* object, _dword key, _long reference) = 0;

  // Argument readers: argument 0 is the first after the object. A missing
  // argument reads as 0, false, "" or null.
  virtual _dword GetArgCount() = 0;
  virtual _bool GetArgBool(_dword argument) = 0;
  virtual _char GetArgWChar(_dword argument) = 0;
  virtual _tiny GetArgInt8(_dword argument) = 0;
  virtual _short GetArgInt16(_dword argument) = 0;
  virtual _long GetArgInt32(_dword argument) = 0;
  virtual _large GetArgInt64(_dword argument) = 0;
  virtual _byte GetArgUInt8(_dword argument) = 0;
  virtual _word GetArgUInt16(_dword argument) = 0;
  virtual _dword GetArgUInt32(_dword argument) = 0;
  virtual _qword GetArgUInt64(_dword argument) = 0;
  virtual _float GetArgFloat(_dword argument) = 0;
  virtual _double GetArgDouble(_dword argument) = 0;
  // Valid until the current native call ends.
  virtual StringPtr GetArgString(_dword argument) = 0;
  virtual ScriptObject* GetArgObject(_dword argument) = 0;
  virtual void GetArgVariable(_dword argument, Variable& out) = 0;

  // Return operations: each ends the current call; the result count is
  // what the native function returns.
  virtual _dword ReturnVariable(const Variable& value) = 0;
  virtual _dword Return() = 0;
  virtual _dword ReturnBool(_bool value) = 0;
  virtual _dword ReturnWChar(_char value) = 0;
  virtual _dword ReturnInt8(_tiny value) = 0;
  virtual _dword ReturnInt16(_short value) = 0;
  virtual _dword ReturnInt32(_long value) = 0;
  virtual _dword ReturnInt64(_large value) = 0;
  virtual _dword ReturnUInt8(_byte value) = 0;
  virtual _dword ReturnUInt16(_word value) = 0;
  virtual _dword ReturnUInt32(_dword value) = 0;
  virtual _dword ReturnUInt64(_qword value) = 0;
  virtual _dword ReturnFloat(_float value) = 0;
  virtual _dword ReturnDouble(_double value) = 0;
  virtual _dword ReturnString(StringPtr value) = 0;
  virtual _dword ReturnObject(ScriptObject* object) = 0;
  // The text is raised in the calling script when the current call ends.
  virtual void SetCallError(StringPtr text) = 0;

  // Calls a script function: with an object, the function stored in its
  // table under `function` (SetObjectFunction); without, the registry
  // reference `function`. Answers the invalid variable on failure.
  virtual Variable& CallFunctionArgs(Variable& out, ScriptObject* object, _long function,
                                     const Array<Variable>& arguments) = 0;
  virtual Variable& CallFunction1(Variable& out, ScriptObject* object, _long function,
                                  const Variable& argument) = 0;
  virtual Variable& CallFunction0(Variable& out, ScriptObject* object, _long function) = 0;

  // Profiling and allocation tracking.
  virtual void EnableProfiling(_bool enabled) = 0;
  virtual void DumpProfile() = 0;
  virtual void SetCostThreshold(_long milliseconds) = 0;
  virtual _long GetCostThreshold() const = 0;
  virtual _bool IsProfiling() const = 0;
  virtual void BeginNativeProfile(ScriptFunction function) = 0;
  virtual void EndNativeProfile() = 0;
  virtual void TrackAllocations(_long threshold) = 0;

  virtual void RaiseErrorCallback(StringPtr text) = 0;
  virtual StringPtr GetLastError() const = 0;
  virtual void CollectGarbage() = 0;
  virtual void SaveConfig(const LuaConfig* config, StringPtr name, StringPtr path) = 0;
};

}  // namespace Orvex
