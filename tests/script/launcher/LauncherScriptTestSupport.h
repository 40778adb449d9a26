/*
 * Runs Lua snippets against the launcher's script API and returns their results as C++ values. The
 * settings and the window skin are reached through global accessors and outlive a test, so they
 * are reset before the API is registered and again when the fixture goes. Tests pass their code to
 * Eval, directly or through the typed helpers that convert its result.
 */
#pragma once

// A script manager with the launcher's script API, over launcher settings
// reset to their defaults.

#include <gtest/gtest.h>

#include <string>

#include "engine/common/LogCapture.h"
#include "engine/common/Memory.h"
#include "engine/common/StringEncoding.h"
#include "engine/common/Variable.h"
#include "engine/script/LuaScriptManager.h"
#include "launcher/core/LauncherState.h"
#include "script/launcher/LauncherScriptApi.h"
#include "script/launcher/MainWindowSkin.h"

namespace Orvex::Testing {

class LauncherScriptTest : public ::testing::Test {
 protected:
  LauncherScriptTest() {
    ResetSettings();
    RegisterLauncherScriptApi(scripts);
  }
  ~LauncherScriptTest() override { ResetSettings(); }

  // Only the fields assigned here are restored. The prompt texts and mStartupDirectory are not
  // among them, so tests that change those put them back themselves.
  static void ResetSettings() {
    LauncherState& state = LauncherState::Get();
    state.mAppName = u"";
    state.mFileName = u"";
    state.mTitle = u"";
    state.mPassArgs = u"";
    state.mMainStyle = 0x71;
    state.mWidth = 1200;
    state.mHeight = 900;
    state.mUseCurrentPath = false;
    state.mAppSize = 900;
    state.mAppTimeout = 3000;
    state.mAppAutoStart = false;
    state.mAbort = false;
    state.mMcType = 0;
    state.mFirstPageURL = u"";
    state.mStartURL = u"";
    state.mLoaderPath = u"";
    state.mLoaderParams.Clear();
    state.mShortcutWanted = false;
    state.mPluginSetupURL = u"";
    state.mUpgradeURL = u"";
    state.mUpgradeMD5URL = u"";
    state.mStartMode = 0;
    state.mStartPath = u"";
    state.mReportURL = u"";
    state.mHallURL = u"";
    state.mHallArgs = u"";
    state.mFrameURLs.Clear();
    state.mQuietURLs.Clear();
    state.mExitURL = u"";
    state.mLogoffURL = u"";
    state.mKickFunc = u"";
    state.mInfoServer = InfoServerSettings();
    MainSkin() = MainWindowSkin();
  }

  // Runs a chunk and converts its first result; a failed run fails the test.
  Variable Eval(const std::string& code) {
    // The wide copy is allocated for this call and must be released with HeapFree once the script
    // has run.
    _char* wide = StringEncoding::Utf8ToWide(nullptr, 0, code.c_str());
    Variable out;
    scripts.RunString(out, wide, u"test", _SCRIPT_RESULT_CONVERT);
    HeapFree(wide);
    EXPECT_TRUE(scripts.GetLastError().IsEmpty()) << code;
    return out;
  }
  double Number(const std::string& code) { return Eval(code).AsDouble(); }
  std::u16string Text(const std::string& code) { return Eval(code).Text().Str(); }
  bool Truth(const std::string& code) { return Eval(code).Bool(); }

  // Declared before scripts, so the capture is in place before the manager is built and lasts
  // until after it is destroyed.
  LogCapture log;
  LuaScriptManager scripts;
};

}  // namespace Orvex::Testing
