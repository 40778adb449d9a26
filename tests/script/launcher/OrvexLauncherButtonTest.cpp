// `_LauncherButton`: the onClick property and the button's lifetime while a
// window holds it.

#include "script/launcher/OrvexLauncherButton.h"

#include <gtest/gtest.h>

#include "script/launcher/LauncherScriptTestSupport.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

class OrvexLauncherButtonTest : public LauncherScriptTest {
 protected:
  OrvexLauncherButtonTest() {
    // hold(button) stands for a window that takes a script reference on a
    // button, as addUserButton does.
    scripts.RegisterFunction(
        "hold",
        [](IScriptManager& m, ScriptObject*) {
          sHeld = static_cast<OrvexLauncherButton*>(m.AddObjectRef(m.GetArgObject(0)));
          return m.Return();
        },
        nullptr, _false);
    sHeld = nullptr;
  }
  static inline OrvexLauncherButton* sHeld = nullptr;
};

}  // namespace

TEST_F(OrvexLauncherButtonTest, OnClickStoresAFunctionAndReadsZero) {
  Eval("clicks = 0 button = _LauncherButton.new() button.onClick = function() clicks = clicks + 1 end hold(button)");
  ASSERT_NE(sHeld, nullptr);
  EXPECT_EQ(sHeld->ClickRef(), OrvexLauncherButton::kClickKey);
  EXPECT_EQ(Number("return button.onClick"), 0);
  EXPECT_TRUE(sHeld->Click());
  EXPECT_TRUE(sHeld->Click());
  EXPECT_EQ(Number("return clicks"), 2);

  // A new function replaces the old one; anything else clears the handler.
  Eval("button.onClick = function() clicks = clicks + 10 end");
  sHeld->Click();
  EXPECT_EQ(Number("return clicks"), 12);
  Eval("button.onClick = 'not a function'");
  EXPECT_EQ(sHeld->ClickRef(), 0u);
  EXPECT_FALSE(sHeld->Click());
  EXPECT_EQ(Number("return clicks"), 12);
  scripts.ReleaseObjectRef(sHeld);
}

TEST_F(OrvexLauncherButtonTest, AHandlerErrorIsLoggedAndNothingElseHappens) {
  Eval("local button = _LauncherButton.new() button.onClick = function() error('click failed') end hold(button)");
  ASSERT_NE(sHeld, nullptr);
  EXPECT_TRUE(sHeld->Click());
  EXPECT_EQ(log.trace.Count(u"click failed"), 1u);
  scripts.ReleaseObjectRef(sHeld);
}

// The default script keeps its buttons only in locals of the chunk: the
// window's reference keeps them alive.
TEST_F(OrvexLauncherButtonTest, AButtonOnlyAWindowHoldsSurvivesFullCollections) {
  Eval("fired = false local button = _LauncherButton.new() button.onClick = function() fired = true end hold(button)");
  ASSERT_NE(sHeld, nullptr);
  for (int i = 0; i < 3; ++i) scripts.CollectGarbage();
  EXPECT_TRUE(sHeld->Click());
  EXPECT_TRUE(Truth("return fired"));
  scripts.ReleaseObjectRef(sHeld);
}
