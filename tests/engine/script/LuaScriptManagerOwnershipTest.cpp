// The script manager's object ownership: what the collector deletes and
// what it keeps.

#include <gtest/gtest.h>

#include "engine/script/LuaScriptManager.h"
#include "engine/script/ScriptBinding.h"
#include "engine/script/ScriptTestSupport.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

class OwnershipTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    RegisterProbeClass(scripts);
    // keep(p) hands a probe to native code: it is remembered in sKept.
    scripts.RegisterFunction(
        "keep",
        [](IScriptManager& m, ScriptObject*) {
          sKept = static_cast<Probe*>(m.GetArgObject(0));
          return m.Return();
        },
        nullptr, _false);
    sKept = nullptr;
  }
  void Collect() { scripts.CollectGarbage(); }
  static inline Probe* sKept = nullptr;
};

}  // namespace

TEST_F(OwnershipTest, ObjectHandedToAScriptIsDeletedOnceUnreachable) {
  ASSERT_TRUE(Run("probe = Probe.new() probe:set(1)"));
  Collect();
  EXPECT_EQ(Probe::sAlive, 1);
  ASSERT_TRUE(Run("probe = nil"));
  Collect();
  EXPECT_EQ(Probe::sAlive, 0);
}

TEST_F(OwnershipTest, ScriptReferenceCountKeepsTheObject) {
  ASSERT_TRUE(Run("keep(Probe.new())"));
  ASSERT_NE(sKept, nullptr);
  scripts.AddObjectRef(sKept);
  scripts.AddObjectRef(sKept);
  Collect();
  EXPECT_EQ(Probe::sAlive, 1);
  scripts.ReleaseObjectRef(sKept);
  Collect();
  EXPECT_EQ(Probe::sAlive, 1);
  scripts.ReleaseObjectRef(sKept);
  scripts.ReleaseObjectRef(sKept);  // below 0 it stays 0
  Collect();
  EXPECT_EQ(Probe::sAlive, 0);
}

// The window case: a button the script keeps only in a local, referenced
// by native code, outlives the chunk and full collections.
TEST_F(OwnershipTest, ObjectOnlyNativeCodeReferencesSurvivesFullCollections) {
  ASSERT_TRUE(Run("local button = Probe.new() button:set(42) keep(button)"));
  scripts.AddObjectRef(sKept);
  for (int i = 0; i < 3; ++i) Collect();
  ASSERT_EQ(Probe::sAlive, 1);
  EXPECT_EQ(sKept->mValue, 42);
  // Its script side still works.
  Variable out;
  Variable seven(u"", _VAR_INT32);
  seven.SetInt32(7);
  scripts.SetGlobal(sKept, "tag", seven);
  scripts.GetGlobal(out, sKept, "value");
  EXPECT_EQ(out.AsInt32(), 42);
  scripts.GetGlobal(out, sKept, "tag");
  EXPECT_EQ(out.AsInt32(), 7);
  scripts.ReleaseObjectRef(sKept);
  Collect();
  EXPECT_EQ(Probe::sAlive, 0);
}

TEST_F(OwnershipTest, NativelyOwnedObjectsAreNeverCollected) {
  Probe* owned = new Probe();
  Collect();
  EXPECT_EQ(Probe::sAlive, 1);
  EXPECT_EQ(owned->Binding()->mOwned, 1);
  delete owned;
  EXPECT_EQ(Probe::sAlive, 0);
}

TEST_F(OwnershipTest, HeldAndAttachedObjectsStayReachable) {
  Probe* parent = new Probe();  // owned natively
  ASSERT_TRUE(Run("keep(Probe.new())"));
  Probe* child = sKept;
  scripts.AttachObject(parent, child);
  Collect();
  EXPECT_EQ(Probe::sAlive, 2);
  scripts.DetachObject(parent, child);
  Collect();
  EXPECT_EQ(Probe::sAlive, 1);

  ASSERT_TRUE(Run("keep(Probe.new())"));
  scripts.HoldObject(sKept);
  Collect();
  EXPECT_EQ(Probe::sAlive, 2);
  scripts.UnholdObject(sKept);
  Collect();
  EXPECT_EQ(Probe::sAlive, 1);
  delete parent;
}

TEST_F(OwnershipTest, ProxyOfANativelyDeletedObjectNoLongerReachesIt) {
  ASSERT_TRUE(Run("keep(Probe.new()) stale = nil"));
  Probe* probe = sKept;
  scripts.AddObjectRef(probe);
  ASSERT_TRUE(Run("function grab(p) stale = p end"));
  // Hand the same proxy to the script again, then delete the object natively.
  scripts.RegisterFunction(
      "current", [](IScriptManager& m, ScriptObject*) { return m.ReturnObject(sKept); }, nullptr, _false);
  ASSERT_TRUE(Run("stale = current()"));
  delete probe;
  sKept = nullptr;
  EXPECT_EQ(Probe::sAlive, 0);
  // Methods and properties of the stale proxy do nothing.
  EXPECT_EQ(Str(Eval("return select('#', stale:set(3)) .. tostring(stale.value)").Text()), u"0nil");
  ASSERT_TRUE(Run("stale = nil"));
  Collect();
}

TEST_F(OwnershipTest, ClosingTheManagerDeletesWhatScriptsOwned) {
  {
    LuaScriptManager other;
    RegisterProbeClass(other);
    Variable out;
    other.RunString(out, u"kept = Probe.new()", u"", _SCRIPT_RESULT_DROP);
    EXPECT_EQ(Probe::sAlive, 1);
  }
  EXPECT_EQ(Probe::sAlive, 0);
}
