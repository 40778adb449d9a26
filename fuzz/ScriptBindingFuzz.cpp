// libFuzzer target: scripts against the class binding. Each input runs as a
// script in a fresh script manager with the launcher's API and a small test
// class (methods, a read-write and a read-only property, a catch-all getter
// and setter, objects with a table of their own). Whatever a script does to
// classes, instances and metatables (the debug library included), the native
// side must stay sound: no sanitizer report, no leak, and every object
// handed to the script deleted once the manager is gone.
//
// An instruction budget ends endless scripts and a heap budget ends runaway
// ones; debug.sethook is removed so a script cannot lift either, and so are
// the string functions that can spend unbounded time in one call (repetition
// and pattern matching, which a budget of instructions does not see).

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/common/Print.h"
#include "engine/common/StringEncoding.h"
#include "engine/common/Variable.h"
#include "engine/script/LuaScriptManager.h"
#include "engine/script/ScriptObject.h"
#include "script/launcher/LauncherScriptApi.h"

using namespace Orvex;

namespace {

const int kInstructionBudget = 200000;
const int kHeapBudgetKiB = 16 * 1024;

int sAlive = 0;
int sInstructions = 0;

class Thing : public ScriptObject {
 public:
  explicit Thing(_bool ownTable) : ScriptObject("Thing", ownTable) { ++sAlive; }
  ~Thing() override { --sAlive; }
  _long mValue = 0;
};

_long& ValueOf(ScriptObject* self) { return static_cast<Thing*>(self)->mValue; }

void RegisterThing(IScriptManager& scripts) {
  scripts.BeginClass("Thing", [](IScriptManager& m, ScriptObject*) { return m.ReturnObject(new Thing(_false)); });
  scripts.RegisterFunction(
      "own", [](IScriptManager& m, ScriptObject*) { return m.ReturnObject(new Thing(_true)); }, nullptr, _true);
  scripts.RegisterFunction(
      "set",
      [](IScriptManager& m, ScriptObject* self) {
        ValueOf(self) = m.GetArgInt32(0);
        return m.Return();
      },
      nullptr, _false);
  scripts.RegisterFunction(
      "echo", [](IScriptManager& m, ScriptObject*) { return m.ReturnString(m.GetArgString(0)); }, nullptr, _false);
  scripts.RegisterFunction(
      "other", [](IScriptManager& m, ScriptObject*) { return m.ReturnObject(m.GetArgObject(0)); }, nullptr, _false);
  scripts.RegisterFunction(
      "fail",
      [](IScriptManager& m, ScriptObject*) {
        m.SetCallError(u"thing failed");
        return m.Return();
      },
      nullptr, _false);
  scripts.RegisterProperty(
      "value", [](IScriptManager& m, ScriptObject* self) { return m.ReturnInt32(ValueOf(self)); }, nullptr,
      [](IScriptManager& m, ScriptObject* self) {
        ValueOf(self) = m.GetArgInt32(0);
        return m.Return();
      },
      nullptr);
  scripts.RegisterGetter("label", [](IScriptManager& m, ScriptObject*) { return m.ReturnString(u"thing"); }, nullptr);
  // Catch-all: reads give the key back; writes to "sink" are taken, others
  // are left to the binding.
  scripts.RegisterProperty(
      "", [](IScriptManager& m, ScriptObject*) { return m.ReturnString(m.GetArgString(0)); }, nullptr,
      [](IScriptManager& m, ScriptObject*) {
        StringPtr key = m.GetArgString(0);
        const _char* text = key.Str();
        const bool sink = text != nullptr && std::u16string(text) == u"sink";
        return sink ? m.ReturnBool(_true) : m.Return();
      },
      nullptr);
  scripts.EndClass();
}

void Budget(lua_State* state, lua_Debug*) {
  if (++sInstructions > kInstructionBudget || lua_gc(state, LUA_GCCOUNT, 0) > kHeapBudgetKiB) {
    luaL_error(state, "budget");
  }
}

void RemoveField(lua_State* state, const char* table, const char* field) {
  lua_getglobal(state, table);
  if (lua_istable(state, -1)) {
    lua_pushnil(state);
    lua_setfield(state, -2, field);
  }
  lua_pop(state, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;
  SetPrintEnabled(_false);
  sAlive = 0;
  {
    LuaScriptManager scripts;
    RegisterLauncherScriptApi(scripts);
    RegisterThing(scripts);
    lua_State* state = scripts.GetLuaState();
    for (const char* name : {"rep", "find", "match", "gmatch", "gsub"}) RemoveField(state, "string", name);
    RemoveField(state, "debug", "sethook");
    sInstructions = 0;
    lua_sethook(state, Budget, LUA_MASKCOUNT, 1);

    _char* text = StringEncoding::Utf8ToWide(nullptr, 0, reinterpret_cast<const _chara*>(data), _long(size));
    if (text != nullptr) {
      Variable out;
      scripts.RunString(out, text, u"fuzz", _SCRIPT_RESULT_CONVERT);
      HeapFree(text);
    }
    lua_sethook(state, nullptr, 0, 0);
    lua_gc(state, LUA_GCCOLLECT, 0);
  }
  if (sAlive != 0) __builtin_trap();  // an object outlived its script state
  return 0;
}
