// The methods of `_Launcher`, registered in the order of the launcher's
// method table.

#include <cstring>

#include "engine/common/Assert.h"
#include "engine/script/IScriptManager.h"
#include "launcher/core/LauncherState.h"
#include "script/launcher/LauncherMethodTable.h"
#include "script/launcher/LauncherScriptApi.h"

namespace Orvex {

namespace {

constexpr const _chara* kMethods[] = {
    "abort",
    "startGame",
    "setLoader",
    "startLoader",
    "setMinSize",
    "newFrameWin",
    "resize",
    "setBackground",
    "setBackgroundLogo",
    "setCustomTitleBarBackground",
    "setCustomTitleBarIcon",
    "setCustomMenuBarMargins",
    "setCustomMenuTextColor",
    "setupRegion",
    "createShortcut",
    "browse",
    "cleanCache",
    "sendMsg",
    "setCleanCachePrompt",
    "setPrompts",
    "getIniValue",
    "createTencentClient",
    "installPreloadPack",
    "enableMaxButton",
    "enableMinButton",
    "enableSystemButton",
    "addCloseButton",
    "addMinimizeButton",
    "addComboBox",
    "addLabel",
    "addCheckBox",
    "addHotkeyBox",
    "addProgressBar",
    "addUserButton",
    "addWebWindow",
    "addGameMenu",
    "addURLMenu",
    "addRefreshMenu",
    "addClearMenu",
    "addShortcutMenu",
    "addCustomURLMenu",
    "addCustomGameMenu",
    "addCustomUserMenu",
    "addCustomDropDownMenu",
    "addCustomIMMenu",
    "addCustomBossMenu",
    "addCustomRefreshMenu",
    "addCustomCleanMenu",
    "addCustomCloseButton",
    "addCustomMaxButton",
    "addCustomRestoreButton",
    "addCustomMinButton",
    "addCustomTrayButton",
    "setEnvironment",
    "setFrameURLs",
    "setExitURL",
    "setLogoffURL",
    "setKickFunc",
    "setQuietURLs",
    "setupPlugin",
    "setIMParams",
    "setIMTitleBg",
    "setIMCloseButton",
    "setInfoServer",
    "checkMC",
    "copyTo",
    "deleteFile",
    "getMACAddress",
    "reportChannel",
    "download",
    "setGameMargins",
};

ScriptFunction WorkingMethod(const _chara* name) {
  ScriptFunction function = FindDeliveryMethod(name);
  if (function == _null) function = FindFrameWindowMethod(name);
  if (function == _null) function = FindMainWindowMethod(name);
  if (function == _null) function = FindLayoutMethod(name);
  return function;
}

}  // namespace

ScriptFunction FindMethod(const NamedMethod* table, const _chara* name) {
  for (; table->mName != _null; ++table) {
    if (std::strcmp(table->mName, name) == 0) return table->mFunction;
  }
  return _null;
}

void RegisterLauncherMethods(IScriptManager& scripts) {
  for (const _chara* name : kMethods) {
    ScriptFunction function = WorkingMethod(name);
    OV_ASSERT(function != _null);
    if (function != _null) scripts.RegisterFunction(name, function, _null, _false);
  }
}

}  // namespace Orvex
