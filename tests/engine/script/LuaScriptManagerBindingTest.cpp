// The script manager's class binding: dispatch, calls, arguments, returns
// and errors of native functions.

#include <gtest/gtest.h>

#include <string>

#include "engine/script/LuaScriptManager.h"
#include "engine/script/ScriptTestSupport.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

class BindingTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    Resource::sLive = 0;
    RegisterProbeClass(scripts);
    Variable id(u"", _VAR_INT32);
    id.SetInt32(77);
    scripts.BeginClass("Constants", nullptr);
    scripts.RegisterConstant("id", id, 0, _false);
    scripts.RegisterConstant("id", id, 0, _true);
    scripts.EndClass();
  }
  double Number(const std::string& code) { return Eval(code).AsDouble(); }
  std::u16string Text(const std::string& code) { return Str(Eval(code).Text()); }
};

}  // namespace

TEST_F(BindingTest, PropertiesMethodsAndConstantsResolveInOrder) {
  EXPECT_EQ(Number("local p = Probe.new() p.value = 12 return p.value"), 12);
  EXPECT_EQ(Number("local p = Probe.new() p:set(5) return p.value"), 5);
  EXPECT_EQ(Text("return Probe.new().label"), u"probe");
  // Keys without an accessor reach the catch-all getter with the key.
  EXPECT_EQ(Text("return Probe.new().whatever"), u"any:whatever");
  // A read-only property assigned from a script lands raw in the proxy.
  EXPECT_EQ(Text("local p = Probe.new() p.label = 'mine' return p.label .. rawget(p, 'label')"), u"minemine");
  // A method defined on the class later reaches existing instances, and a
  // field of the instance itself wins over the class.
  EXPECT_EQ(Text("local p = Probe.new() function Probe.hello(self) return 'hello' end "
                 "local before = p:hello() p.hello = function() return 'own' end return before .. p:hello()"),
            u"helloown");
  EXPECT_EQ(Text("return type(Probe.new) .. type(Probe.hello)"), u"functionfunction");
  // Constants of the class table and of the instances.
  EXPECT_EQ(Number("return Constants.id"), 77);
  EXPECT_EQ(Text("return tostring(getmetatable(Probe.new()) == Probe)"), u"true");
}

// A number key stays a number: stored raw under it (for plain and own-table
// objects alike) and handed to the catch-all getter as it is.
TEST_F(BindingTest, NumberKeysKeepTheirType) {
  for (const char* make : {"Probe.new()", "Probe.own()"}) {
    const std::string code = std::string("local p = ") + make +
                             " p[1] = 'a' p[2] = 'b' return p[1] .. p[2] .. tostring(p['1'] == 'a')";
    EXPECT_EQ(Text(code), u"abfalse") << make;
  }
  EXPECT_EQ(Number("local p = Probe.new() p[1] = 'a' p[2] = 'b' local n = 0 for _ in ipairs(p) do n = n + 1 end "
                   "return n * 10 + #p"),
            22);
  struct Keys : ScriptObject {
    Keys() : ScriptObject("Keys", _false) {}
  };
  scripts.BeginClass("Keys", [](IScriptManager& m, ScriptObject*) { return m.ReturnObject(new Keys()); });
  scripts.RegisterGetter(
      "",
      [](IScriptManager& m, ScriptObject*) {
        Variable key(u"", _VAR_ANY);
        m.GetArgVariable(0, key);
        return m.ReturnVariable(key);
      },
      nullptr);
  scripts.EndClass();
  EXPECT_EQ(Text("local k = Keys.new() return type(k[7]) .. k[7] .. type(k.seven) .. k.seven"), u"number7stringseven");
  EXPECT_EQ(LastError(), u"");
}

TEST_F(BindingTest, ClassMembersWinOverPropertiesOfTheSameName) {
  ASSERT_TRUE(Run("p = Probe.new() p:set(6)"));
  // A member defined later shadows the property on existing instances,
  // and removing it gives the property back.
  EXPECT_EQ(Text("Probe.value = 'member' return p.value"), u"member");
  EXPECT_EQ(Number("Probe.value = nil return p.value"), 6);
  // Own-table objects look in their own table first.
  EXPECT_EQ(Text("local o = Probe.own() rawset(o, 'x', 1) o.label = 'mine' return o.label"), u"mine");
  // A property registered after a member of its name stays behind it.
  ASSERT_TRUE(Run("Probe.late = 'member'"));
  scripts.BeginClass("Probe", [](IScriptManager& m, ScriptObject*) { return m.ReturnObject(new Probe()); });
  scripts.RegisterGetter("late", [](IScriptManager& m, ScriptObject*) { return m.ReturnString(u"getter"); }, nullptr);
  scripts.EndClass();
  EXPECT_EQ(Text("return p.late .. Probe.new().late"), u"membermember");
  EXPECT_EQ(Text("Probe.late = nil return p.late"), u"getter");
  EXPECT_EQ(LastError(), u"");
}

// A class's template lent to a value that is no table through the debug
// library (here nil, as a misspelt name gives): a member set through it is
// a script error, never a write into something that is no table.
TEST_F(BindingTest, AClassTemplateOnAValueThatIsNoTableRefusesMembers) {
  EXPECT_FALSE(Run("debug.setmetatable(nil, debug.getmetatable(Probe)) local none = nil none.x = 1"));
  EXPECT_NE(LastError().find(u"members can only be set on a class table"), std::u16string::npos);
  ASSERT_TRUE(Run("debug.setmetatable(nil, nil)"));
  EXPECT_EQ(Number("local p = Probe.new() p:set(3) return p.value"), 3);
}

TEST_F(BindingTest, ValuesAnInstanceKeepsOutliveClassChanges) {
  // A value stored on an instance before the class defines a member of that
  // name stays the instance's; instances without one follow the class.
  ASSERT_TRUE(Run("mine = Probe.new() mine.greet = 'own' other = Probe.new() "
                  "function Probe.greet() return 'class' end"));
  EXPECT_EQ(Text("return mine.greet .. other:greet()"), u"ownclass");
  EXPECT_EQ(Text("function Probe.greet() return 'again' end return mine.greet .. other:greet()"), u"ownagain");
  // A native method replaced on one instance stays replaced when the class
  // member changes, and returns for the others.
  EXPECT_EQ(Text("mine.echo = function() return 'mine' end Probe.echo = function(_, t) return 'new ' .. t end "
                 "return mine:echo('x') .. '/' .. other:echo('x')"),
            u"mine/new x");
  // Without the member the key reaches the catch-all getter.
  EXPECT_EQ(Text("Probe.echo = nil return tostring(mine.echo ~= nil) .. other.echo"), u"trueany:echo");
  // Own-table objects: unknown keys still land in their own table.
  EXPECT_EQ(Text("local o = Probe.own() o.greet = 'own' function Probe.greet() return 'later' end "
                 "return o.greet .. tostring(rawget(o, 'greet'))"),
            u"ownnil");
  EXPECT_EQ(LastError(), u"");
}

TEST_F(BindingTest, NativeMethodsRegisteredLaterReachExistingInstances) {
  ASSERT_TRUE(Run("early = Probe.new() early:set(8)"));
  scripts.BeginClass("Probe", [](IScriptManager& m, ScriptObject*) { return m.ReturnObject(new Probe()); });
  scripts.RegisterFunction(
      "doubled",
      [](IScriptManager& m, ScriptObject* self) { return m.ReturnInt32(2 * static_cast<Probe*>(self)->mValue); },
      nullptr, _false);
  scripts.EndClass();
  EXPECT_EQ(Number("return early:doubled()"), 16);
  // A method taken from one object acts on the object it is called with.
  EXPECT_EQ(Number("local other = Probe.new() other:set(5) return early.doubled(other)"), 10);
  EXPECT_EQ(Number("return select('#', early.doubled(7))"), 0);
}

TEST_F(BindingTest, MethodsActOnTheirObjectOnly) {
  // A method without a result returns its object, so calls chain.
  EXPECT_EQ(Number("local p = Probe.new() return p:set(3):set(4).value"), 4);
  // A dot call has no object: nothing happens and nothing is returned.
  EXPECT_EQ(Text("local p = Probe.new() p:set(1) local r = p.set(9) return tostring(r) .. p.value"), u"nil1");
  EXPECT_EQ(Number("local p = Probe.new() return select('#', p.set({}, 9))"), 0);
  EXPECT_EQ(LastError(), u"");
}

TEST_F(BindingTest, OwnTableObjectsKeepUnknownKeysApart) {
  EXPECT_EQ(Text("local p = Probe.own() p.extra = 'x' p.value = 3 "
                 "return tostring(rawget(p, 'extra')) .. p.extra .. p.value"),
            u"nilx3");
  EXPECT_EQ(Text("local p = Probe.new() p.extra = 'x' return tostring(rawget(p, 'extra'))"), u"x");
}

TEST_F(BindingTest, ArgumentsReadByKind) {
  EXPECT_EQ(Number("return Probe.new():count()"), 0);
  EXPECT_EQ(Number("return Probe.new():count(1, nil, 'x')"), 3);
  EXPECT_EQ(Text("return Probe.new():echo(12.5) .. '|' .. Probe.new():echo(true) .. '|' .. Probe.new():echo(nil)"),
            u"12.5|true|nil");
  EXPECT_EQ(Text("return Probe.new():echo()"), u"");
  EXPECT_EQ(Text("return (Probe.new():echo(Probe.new()):gsub('%x+$', ''))"), u"table: 0x");
  EXPECT_EQ(Text("return Probe.new():echo('\xc3\xa9\xe4\xb8\x96')"), u"\u00e9\u4e16");
  // A number argument also comes from a numeric string.
  EXPECT_EQ(Number("local p = Probe.new() p:set('0x10') return p.value"), 16);
  EXPECT_EQ(Number("local p = Probe.new() p:set('ten') return p.value"), 0);
  EXPECT_EQ(Number("local p = Probe.new() p:set(-7.9) return p.value"), -7);
}

TEST_F(BindingTest, LongTextsAreDeliveredWhole) {
  const std::u16string echoed = Text("return Probe.new():echo(string.rep('\xe4\xb8\x96', 3000))");
  EXPECT_EQ(echoed, std::u16string(3000, u'\u4e16'));
  // Several texts of one call stay valid together.
  EXPECT_EQ(Number("local p = Probe.new() for i = 1, 50 do p:echo(string.rep('a', i * 40)) end return 1"), 1);
}

TEST_F(BindingTest, CallErrorsReachTheCallingScriptAfterTheNativeFunctionReturned) {
  EXPECT_EQ(Text("local ok, message = pcall(function() Probe.new():fail() end) return tostring(ok) .. ' ' .. message"),
            u"false probe failed");
  EXPECT_EQ(Resource::sLive, 0);
  EXPECT_FALSE(Run("Probe.new():fail()"));
  EXPECT_EQ(LastError().rfind(u"probe failed", 0), 0u);
  // A native exception becomes a script error; nothing crosses into the runtime.
  EXPECT_EQ(Text("local ok, message = pcall(function() Probe.new():throwing() end) return message"),
            u"Internal Error : native exception");
  EXPECT_EQ(Resource::sLive, 0);
  // The next call is clean again.
  EXPECT_EQ(Number("local p = Probe.new() p:set(2) return p.value"), 2);
}

TEST_F(BindingTest, ErrorsOfEarlierRunsStayWithTheirOwnCall) {
  // A failed run outside any native call is not raised by a later call.
  const char kBroken[] = "syntax error here";
  Variable out;
  scripts.RunBuffer(out, kBroken, sizeof(kBroken) - 1, u"config.lua", _SCRIPT_RESULT_DROP);
  EXPECT_FALSE(LastError().empty());
  EXPECT_EQ(Number("local p = Probe.new() p:set(6) return p.value"), 6);
}

TEST_F(BindingTest, GlobalFunctionsAndFunctionReferences) {
  scripts.RegisterFunction(
      "twice", [](IScriptManager& m, ScriptObject*) { return m.ReturnDouble(2 * m.GetArgDouble(0)); }, nullptr,
      _false);
  EXPECT_EQ(Number("return twice(21)"), 42);
  const _long reference =
      scripts.CreateFunctionRef([](IScriptManager& m, ScriptObject*) { return m.ReturnInt32(99); }, nullptr);
  ASSERT_GT(reference, 0);
  Variable out;
  EXPECT_EQ(scripts.CallFunction0(out, nullptr, reference).AsInt32(), 99);
}

TEST_F(BindingTest, ObjectFunctionsLiveInTheObjectsTable) {
  Probe* probe = new Probe();
  scripts.AddObjectRef(probe);
  static _dword sKey = 0;
  static Probe* sProbe = nullptr;
  sProbe = probe;
  scripts.RegisterFunction(
      "handler",
      [](IScriptManager& m, ScriptObject*) {
        sKey = m.SetObjectFunction(sProbe, 16, 0);
        return m.Return();
      },
      nullptr, _false);
  ASSERT_TRUE(Run("handler(function(x) return (x or 0) + 1 end)"));
  EXPECT_EQ(sKey, 16u);
  Variable out;
  Variable two(u"", _VAR_INT32);
  two.SetInt32(2);
  EXPECT_EQ(scripts.CallFunction1(out, probe, sKey, two).AsDouble(), 3);
  ASSERT_TRUE(Run("handler(5)"));
  EXPECT_EQ(sKey, 0u);
  _dword key = 16;
  scripts.ClearObjectFunction(probe, key);
  EXPECT_EQ(key, 0u);
  EXPECT_EQ(scripts.CallFunction0(out, probe, 16).Type(), _VAR_ANY);
  scripts.ReleaseObjectRef(probe);
}

TEST_F(BindingTest, ProxiesConvertToTextAndToVariables) {
  EXPECT_EQ(Text("return (tostring(Probe.new()):gsub('%x+$', ''))"), u"table: 0x");
  Variable object = Eval("return Probe.new()");
  EXPECT_EQ(object.Type(), _VAR_OBJECT);
  EXPECT_NE(object.Object(), nullptr);
}
