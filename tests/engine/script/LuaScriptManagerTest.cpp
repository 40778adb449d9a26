// The script manager: states, runs, errors, globals, conversions and calls.

#include "engine/script/LuaScriptManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/common/Kernel.h"
#include "engine/script/ScriptTestSupport.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

// The callback is a plain function without a user pointer, so its texts are collected at file
// level. They outlive a test, and one that uses them has to clear them first.
std::vector<std::u16string> sCallbackTexts;
void CollectError(StringPtr text) { sCallbackTexts.emplace_back(text.Str()); }

}  // namespace

TEST_F(ScriptTest, ManagerTakesTheKernelSlotAndOpensOnlyItsLibraries) {
  EXPECT_EQ(gKernel->GetScriptManager(), &scripts);
  EXPECT_EQ(scripts.GetScriptType(), 2u);
  // Seven libraries are asked for, and type() gives "table" for each one that is open.
  Variable present = Eval(
      "return type(coroutine) .. type(table) .. type(string) .. type(math) .. type(bit) .. type(debug) .. type(jit)");
  EXPECT_EQ(Str(present.Text()), u"tabletabletabletabletabletabletable");
  // An undefined global reads as nil, so five closed names give "nil" five times. A library opened
  // by mistake would show up as "table: ..." or "function: ...".
  Variable absent = Eval("return tostring(io) .. tostring(os) .. tostring(package) .. tostring(ffi) .. tostring(require)");
  EXPECT_EQ(Str(absent.Text()), u"nilnilnilnilnil");
  // The compiler is off: scripts run interpreted.
  EXPECT_FALSE(Eval("return (jit.status())").Bool());
}

TEST_F(ScriptTest, ResultModesDropConvertOrForward) {
  // The stack height is noted first, so that each mode can be checked for values left behind.
  const int top = lua_gettop(State());
  Variable out;
  scripts.RunString(out, u"return 42", u"", _SCRIPT_RESULT_DROP);
  EXPECT_EQ(out.Type(), _VAR_ANY);
  EXPECT_EQ(lua_gettop(State()), top);
  scripts.RunString(out, u"return 'forty-two'", u"", _SCRIPT_RESULT_CONVERT);
  EXPECT_EQ(out.Type(), _VAR_STRING);
  EXPECT_EQ(Str(out.Text()), u"forty-two");
  EXPECT_EQ(lua_gettop(State()), top);
  // Forwarding leaves the result on the Lua stack for the caller, who has to remove it, as the
  // lua_settop below does.
  scripts.RunString(out, u"return 7", u"", _SCRIPT_RESULT_FORWARD);
  ASSERT_EQ(lua_gettop(State()), top + 1);
  EXPECT_EQ(lua_tonumber(State(), -1), 7);
  lua_settop(State(), top);
}

TEST_F(ScriptTest, ErrorsAreCapturedLoggedWithFileAndLineAndReported) {
  sCallbackTexts.clear();
  scripts.SetErrorCallback(CollectError);
  const char kBroken[] = "local x = 1\nthis is not lua\n";
  Variable out;
  scripts.RunBuffer(out, kBroken, sizeof(kBroken) - 1, u"broken.lua", _SCRIPT_RESULT_CONVERT);
  EXPECT_EQ(out.Type(), _VAR_ANY);
  const std::u16string error = LastError();
  // Position 0 makes rfind a prefix test; the wording after the line number is the parser's own
  // and is not checked.
  EXPECT_EQ(error.rfind(u"broken.lua:2:", 0), 0u) << std::string(error.begin(), error.end());
  EXPECT_EQ(log.trace.Count(u"[LS] " + error), 1u);
  // The error channel is another sink here: it gets the line too.
  EXPECT_EQ(log.error.Count(u"[LS] " + error), 1u);
  ASSERT_EQ(sCallbackTexts.size(), 1u);
  EXPECT_EQ(sCallbackTexts[0], error);

  // A run-time error carries a traceback.
  const char kFailing[] = "local function inner() error('bad value') end\ninner()\n";
  scripts.RunBuffer(out, kFailing, sizeof(kFailing) - 1, u"failing.lua", _SCRIPT_RESULT_DROP);
  EXPECT_EQ(LastError().rfind(u"failing.lua:1: bad value\nstack traceback:", 0), 0u);
  // One callback per error: the first came from the syntax error, the second from this run-time
  // error.
  EXPECT_EQ(sCallbackTexts.size(), 2u);

  // Success clears the last error.
  EXPECT_TRUE(Run("return 1"));
  // Run() in the fixture depends on this, as it takes an empty last error to mean success.
  EXPECT_EQ(LastError(), u"");
  scripts.SetErrorCallback(nullptr);
}

TEST_F(ScriptTest, OneSinkGetsAnErrorOnce) {
  log.ShareOneSink();
  EXPECT_FALSE(Run("error('once')"));
  // With separate sinks the trace and error channels get a line each, as the test above shows.
  // When both lead to one sink the line must not appear twice.
  EXPECT_EQ(log.trace.Count(u"once"), 1u);
}

TEST_F(ScriptTest, CompiledChunksAreKeptUntilCalled) {
  // counter is a global, so the results 1 and then 2 show that the same compiled chunk ran twice:
  // calling a reference does not use it up.
  const _long reference = scripts.CompileString(u"counter = (counter or 0) + 1 return counter");
  ASSERT_GT(reference, 0);
  Variable out;
  scripts.CallFunction0(out, nullptr, reference);
  EXPECT_EQ(out.AsInt32(), 1);
  scripts.CallFunction0(out, nullptr, reference);
  EXPECT_EQ(out.AsInt32(), 2);

  // 0 means that nothing was compiled; a usable reference is greater than 0.
  EXPECT_EQ(scripts.CompileString(u"return ("), 0);
  EXPECT_FALSE(LastError().empty());
  const char kBytes[] = "return 5";
  const _long buffered = scripts.CompileBuffer(kBytes, sizeof(kBytes) - 1);
  ASSERT_GT(buffered, 0);
  EXPECT_EQ(scripts.CallFunction0(out, nullptr, buffered).AsInt32(), 5);
  EXPECT_EQ(scripts.CompileFile(u"no such file.lua"), 0);
}

TEST_F(ScriptTest, MissingFileRunsToTheVoidVariable) {
  Variable out;
  scripts.RunFile(out, u"no such file.lua", _SCRIPT_RESULT_CONVERT);
  // A file that cannot be read gives _VAR_VOID, while a script that fails gives _VAR_ANY, so a
  // caller can tell the two apart.
  EXPECT_EQ(out.Type(), _VAR_VOID);
}

TEST_F(ScriptTest, StatesAreCreatedAndSwitched) {
  lua_State* first = State();
  const _long second = scripts.CreateState(nullptr);
  // The state made with the manager has index 0, so the first one added gets 1.
  ASSERT_EQ(second, 1);
  ASSERT_TRUE(scripts.SwitchState(second));
  EXPECT_NE(State(), first);
  EXPECT_TRUE(Run("shared = 'second'"));
  ASSERT_TRUE(scripts.SwitchState(0));
  // Globals belong to one state: what the second state set is nil here, and nil converts to
  // _VAR_ANY.
  EXPECT_EQ(Eval("return shared").Type(), _VAR_ANY);

  EXPECT_FALSE(scripts.SwitchState(5));
  EXPECT_EQ(log.trace.Count(u"[LS] Failed to switch script state to invalid index 5"), 1u);
  // A refused switch leaves the current state in place.
  EXPECT_EQ(State(), first);
}

TEST_F(ScriptTest, GlobalsTravelAsVariables) {
  Variable number(u"", _VAR_INT32);
  number.SetInt32(-12);
  scripts.SetGlobal(nullptr, "answer", number);
  Variable text(u"", _VAR_STRING);
  // These characters take two and three bytes in UTF-8, so a conversion that mishandled longer
  // sequences would change the text on its way in or out.
  text.SetText(u"h\u00e9llo \u4e16\u754c");
  scripts.SetGlobal(nullptr, StringPtr(u"greeting"), text);
  EXPECT_EQ(Str(Eval("return tostring(answer) .. ' ' .. greeting").Text()), u"-12 h\u00e9llo \u4e16\u754c");

  Variable out;
  scripts.GetGlobal(out, nullptr, "greeting");
  EXPECT_EQ(Str(out.Text()), u"h\u00e9llo \u4e16\u754c");
  scripts.GetGlobal(out, nullptr, StringPtr(u"answer"));
  // The value went in as a 32-bit integer but comes back as a double, the type in which script
  // numbers are returned.
  EXPECT_EQ(out.Type(), _VAR_DOUBLE);
  EXPECT_EQ(out.AsDouble(), -12);
  scripts.GetGlobal(out, nullptr, "nothing");
  EXPECT_EQ(out.Type(), _VAR_ANY);

  // Reading through an "__index" that fails is a logged error, not a crash.
  EXPECT_TRUE(Run("setmetatable(_G, {__index = function(t, k) error('no global ' .. k) end})"));
  scripts.GetGlobal(out, nullptr, "missing");
  EXPECT_EQ(out.Type(), _VAR_ANY);
  EXPECT_NE(LastError().find(u"no global missing"), std::u16string::npos);
  EXPECT_TRUE(Run("setmetatable(_G, nil)"));
}

TEST_F(ScriptTest, TablesBecomeArraysOrRecords) {
  Variable list = Eval("return {10, 20, 30}");
  ASSERT_TRUE(list.IsArray());
  ASSERT_EQ(list.ChildCount(), 3u);
  // The children's names count from 0 although the script's indices count from 1: t[1] becomes
  // "[0]".
  const char16_t* names[] = {u"[0]", u"[1]", u"[2]"};
  for (_dword k = 0; k < 3; ++k) {
    EXPECT_EQ(Str(list.Child(k).Name()), names[k]);
    EXPECT_EQ(list.Child(k).Type(), _VAR_DOUBLE);
    EXPECT_EQ(list.Child(k).AsDouble(), 10.0 * (k + 1));
  }
  // Keys that are not a plain 1, 2, 3 sequence make a record. The number 5 becomes the field name
  // "5", and the field remembers that its key was a number.
  Variable record = Eval("return {a = 1, [5] = 2}");
  ASSERT_TRUE(record.IsRecord());
  EXPECT_EQ(record.Field(u"a").AsDouble(), 1);
  const Variable& five = record.Field(u"5");
  EXPECT_EQ(five.AsDouble(), 2);
  EXPECT_TRUE(five.KeyIsNumber());
  EXPECT_EQ(five.KeyNumber(), 5);
  EXPECT_FALSE(record.Field(u"a").KeyIsNumber());

  // And back: records keep numeric keys, arrays count from 1.
  scripts.SetGlobal(nullptr, "copy", record);
  scripts.SetGlobal(nullptr, "items", list);
  // 1 + 2 + 10 + 30 = 43. Had the key 5 come back as the string "5", copy[5] would be nil and the
  // addition would fail.
  EXPECT_EQ(Eval("return copy.a + copy[5] + items[1] + items[3]").AsDouble(), 43);
}

// Takes the values out of the native function below, so that they can be checked after the script
// has returned.
struct TypedReads {
  _dword u32 = 0;
  _bool flag = _false;
  std::u16string text;
  std::string bytes;
};
TypedReads sTyped;

TEST_F(ScriptTest, TypedVariablesTakeTheirKindOfValue) {
  scripts.RegisterFunction(
      "typed",
      [](IScriptManager& m, ScriptObject*) {
        Variable u32(u"", _VAR_UINT32);
        // The type a variable already has selects the conversion, which is why each one is created
        // with a type before it is filled.
        m.GetArgVariable(0, u32);
        sTyped.u32 = u32.AsUInt32();
        Variable flag(u"", _VAR_BOOL);
        m.GetArgVariable(1, flag);
        sTyped.flag = flag.Bool();
        Variable text(u"", _VAR_STRING);
        m.GetArgVariable(2, text);
        sTyped.text = Str(text.Text());
        Variable block(u"", _VAR_BINARY);
        m.GetArgVariable(3, block);
        // The length is passed along because the value holds a zero byte; reading it as a C string
        // would stop after "ab".
        sTyped.bytes.assign(reinterpret_cast<const char*>(block.Block()), block.BlockLength());
        return m.Return();
      },
      nullptr, _false);
  ASSERT_TRUE(Run("typed(4294967295, 0, nil, 'ab\\0c')"));
  EXPECT_EQ(sTyped.u32, 0xFFFFFFFFu);
  EXPECT_TRUE(sTyped.flag);  // 0 is true in scripts
  // A missing value read as a string becomes the text "nil", not an empty one.
  EXPECT_EQ(sTyped.text, u"nil");
  EXPECT_EQ(sTyped.bytes, std::string("ab\0c", 4));

  // Returned integers arrive as 32-bit script integers.
  RegisterProbeClass(scripts);
  // 4000000000 does not fit a signed 32-bit integer and wraps: 4000000000 - 4294967296 =
  // -294967296. SetGlobal below does the same with an unsigned variable.
  EXPECT_EQ(Eval("return Probe.new():big()").AsDouble(), -294967296.0);
  Variable big(u"", _VAR_UINT32);
  big.SetUInt32(4000000000u);
  scripts.SetGlobal(nullptr, "big", big);
  EXPECT_EQ(Eval("return big").AsDouble(), -294967296.0);
}

TEST_F(ScriptTest, ScriptFunctionsAreCalledWithVariables) {
  EXPECT_TRUE(Run("function add(a, b) return a + b end function fail() error('inside') end"));
  Variable name;
  scripts.GetGlobal(name, nullptr, "add");
  // A script function arrives as a reference number, which the CallFunction methods take.
  ASSERT_EQ(name.Type(), _VAR_FUNCTION);
  Array<Variable> arguments;
  Variable a(u"", _VAR_DOUBLE);
  a.SetDouble(1.5);
  Variable b(u"", _VAR_INT32);
  b.SetInt32(2);
  arguments.Add(a);
  arguments.Add(b);
  Variable out;
  scripts.CallFunctionArgs(out, nullptr, name.Function(), arguments);
  EXPECT_EQ(out.AsDouble(), 3.5);
  // Just one argument is passed, so b is nil and the addition raises an error; the 3.5 from the
  // call before must not remain in out.
  scripts.CallFunction1(out, nullptr, name.Function(), a);  // 1.5 + nil fails
  EXPECT_EQ(out.Type(), _VAR_ANY);
  EXPECT_FALSE(LastError().empty());

  Variable failing;
  scripts.GetGlobal(failing, nullptr, "fail");
  scripts.CallFunction0(out, nullptr, failing.Function());
  EXPECT_EQ(out.Type(), _VAR_ANY);
  EXPECT_NE(LastError().find(u"inside"), std::u16string::npos);
  // Reference 0, the result of a failed compile, can be called and gives _VAR_ANY.
  EXPECT_EQ(scripts.CallFunction0(out, nullptr, 0).Type(), _VAR_ANY);

  _long reference = failing.Function();
  // The call also sets the caller's variable to 0, so a released reference is not kept by
  // accident.
  scripts.ReleaseFunctionRef(reference);
  EXPECT_EQ(reference, 0);
}
