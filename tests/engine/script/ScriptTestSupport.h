#pragma once

// Test helpers of the script host: a fixture with a script manager and a
// log capture, and a small native class scripts can use.

#include <gtest/gtest.h>

#include <lua.hpp>

#include <stdexcept>
#include <string>

#include "engine/common/LogCapture.h"
#include "engine/common/Memory.h"
#include "engine/common/StringEncoding.h"
#include "engine/common/Variable.h"
#include "engine/script/LuaScriptManager.h"
#include "engine/script/ScriptObject.h"

namespace Orvex::Testing {

// UTF-8 to engine text.
inline std::u16string Utf8Text(const std::string& text) {
  _char* wide = StringEncoding::Utf8ToWide(nullptr, 0, text.data(), _long(text.size()));
  std::u16string result(wide != nullptr ? wide : u"");
  HeapFree(wide);
  return result;
}
inline std::u16string Str(StringPtr text) { return std::u16string(text.Str()); }

// A native object that counts the living instances of its class.
class Probe : public ScriptObject {
 public:
  explicit Probe(_bool ownTable = _false) : ScriptObject("Probe", ownTable) { ++sAlive; }
  ~Probe() override { --sAlive; }
  _long mValue = 0;
  static inline int sAlive = 0;
};

// Something with a destructor that native functions keep in a local.
struct Resource {
  Resource() { ++sLive; }
  ~Resource() { --sLive; }
  Resource(const Resource&) = delete;
  Resource& operator=(const Resource&) = delete;
  static inline int sLive = 0;
};

// The class "Probe": new, set(int), value (read-write), label (read-only),
// a catch-all getter, echo(string), count(...), fail(), fail2(), throwing(),
// big() and own() (a Probe with a table of its own).
inline void RegisterProbeClass(IScriptManager& scripts) {
  scripts.BeginClass("Probe", [](IScriptManager& m, ScriptObject*) { return m.ReturnObject(new Probe()); });
  scripts.RegisterFunction(
      "set",
      [](IScriptManager& m, ScriptObject* self) {
        static_cast<Probe*>(self)->mValue = m.GetArgInt32(0);
        return m.Return();
      },
      nullptr, _false);
  scripts.RegisterProperty(
      "value", [](IScriptManager& m, ScriptObject* self) { return m.ReturnInt32(static_cast<Probe*>(self)->mValue); },
      nullptr,
      [](IScriptManager& m, ScriptObject* self) {
        static_cast<Probe*>(self)->mValue = m.GetArgInt32(0);
        return m.Return();
      },
      nullptr);
  scripts.RegisterGetter("label", [](IScriptManager& m, ScriptObject*) { return m.ReturnString(u"probe"); }, nullptr);
  scripts.RegisterGetter(
      "",
      [](IScriptManager& m, ScriptObject*) {
        std::u16string text = u"any:" + Str(m.GetArgString(0));
        return m.ReturnString(text.c_str());
      },
      nullptr);
  scripts.RegisterFunction(
      "echo", [](IScriptManager& m, ScriptObject*) { return m.ReturnString(m.GetArgString(0)); }, nullptr, _false);
  scripts.RegisterFunction(
      "count", [](IScriptManager& m, ScriptObject*) { return m.ReturnUInt32(m.GetArgCount()); }, nullptr, _false);
  // Errors reach the calling script only when the native function has
  // returned: the local resource is released either way.
  scripts.RegisterFunction(
      "fail",
      [](IScriptManager& m, ScriptObject*) {
        Resource local;
        m.SetCallError(u"probe failed");
        return m.Return();
      },
      nullptr, _false);
  scripts.RegisterFunction(
      "throwing",
      [](IScriptManager& m, ScriptObject*) -> _dword {
        Resource local;
        throw std::runtime_error("native failure");
      },
      nullptr, _false);
  scripts.RegisterFunction(
      "big", [](IScriptManager& m, ScriptObject*) { return m.ReturnUInt32(4000000000u); }, nullptr, _false);
  scripts.RegisterFunction(
      "own", [](IScriptManager& m, ScriptObject*) { return m.ReturnObject(new Probe(_true)); }, nullptr, _true);
  scripts.EndClass();
}

class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override { Probe::sAlive = 0; }

  // Runs a chunk; true when it ran without error.
  bool Run(const std::string& code) {
    Variable out;
    scripts.RunString(out, Utf8Text(code).c_str(), u"test", _SCRIPT_RESULT_DROP);
    return scripts.GetLastError().IsEmpty();
  }
  // Runs a chunk and converts its first result.
  Variable Eval(const std::string& code) {
    Variable out;
    scripts.RunString(out, Utf8Text(code).c_str(), u"test", _SCRIPT_RESULT_CONVERT);
    return out;
  }
  std::u16string LastError() { return Str(scripts.GetLastError()); }
  lua_State* State() { return scripts.GetLuaState(); }

  LogCapture log;  // outlives the manager, so its last lines are captured too
  LuaScriptManager scripts;
};

}  // namespace Orvex::Testing
