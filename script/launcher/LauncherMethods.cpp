// The methods of `_Launcher`, registered in the order of the launcher's
// method table. Methods whose actions come with later work are registered
// now and read their arguments (by the kinds listed) without acting; those
// with a result give "" or false.

#include <array>
#include <cstring>
#include <utility>

#include "engine/script/IScriptManager.h"
#include "launcher/core/LauncherState.h"
#include "script/launcher/LauncherMethodTable.h"
#include "script/launcher/LauncherScriptApi.h"
#include "script/launcher/ScriptArguments.h"

namespace Orvex {

namespace {

// name; argument kinds of a method without action yet (i int, w word,
// d dword, b bool, s string); its result: 0 none, 's' text, 'b' boolean.
struct MethodEntry {
  const _chara* mName;
  const _chara* mKinds;
  _chara mResult;
};

constexpr MethodEntry kMethods[] = {
    {"abort", "", 0},
    {"startGame", "s", 0},
    {"setLoader", "sb", 0},
    {"startLoader", "ssssssssss", 0},
    {"setMinSize", "", 0},
    {"newFrameWin", "", 0},
    {"resize", "", 0},
    {"setBackground", "", 0},
    {"setBackgroundLogo", "", 0},
    {"setCustomTitleBarBackground", "", 0},
    {"setCustomTitleBarIcon", "", 0},
    {"setCustomMenuBarMargins", "", 0},
    {"setCustomMenuTextColor", "", 0},
    {"setupRegion", "", 0},
    {"createShortcut", "s", 0},
    {"browse", "s", 0},
    {"cleanCache", "", 0},
    {"sendMsg", "dwd", 0},
    {"setCleanCachePrompt", "ss", 0},
    {"setPrompts", "ssss", 0},
    {"getIniValue", "sss", 's'},
    {"createTencentClient", "s", 'b'},
    {"installPreloadPack", "s", 'b'},
    {"enableMaxButton", "", 0},
    {"enableMinButton", "", 0},
    {"enableSystemButton", "", 0},
    {"addCloseButton", "", 0},
    {"addMinimizeButton", "", 0},
    {"addComboBox", "", 0},
    {"addLabel", "", 0},
    {"addCheckBox", "", 0},
    {"addHotkeyBox", "", 0},
    {"addProgressBar", "", 0},
    {"addUserButton", "", 0},
    {"addWebWindow", "iiiisdbd", 0},
    {"addGameMenu", "", 0},
    {"addURLMenu", "", 0},
    {"addRefreshMenu", "", 0},
    {"addClearMenu", "", 0},
    {"addShortcutMenu", "", 0},
    {"addCustomURLMenu", "", 0},
    {"addCustomGameMenu", "", 0},
    {"addCustomUserMenu", "", 0},
    {"addCustomDropDownMenu", "", 0},
    {"addCustomIMMenu", "", 0},
    {"addCustomBossMenu", "", 0},
    {"addCustomRefreshMenu", "", 0},
    {"addCustomCleanMenu", "", 0},
    {"addCustomCloseButton", "", 0},
    {"addCustomMaxButton", "", 0},
    {"addCustomRestoreButton", "", 0},
    {"addCustomMinButton", "", 0},
    {"addCustomTrayButton", "", 0},
    {"setEnvironment", "ss", 0},
    {"setFrameURLs", "ssss", 0},
    {"setExitURL", "s", 0},
    {"setLogoffURL", "s", 0},
    {"setKickFunc", "s", 0},
    {"setQuietURLs", "ssss", 0},
    {"setupPlugin", "s", 0},
    {"setIMParams", "", 0},
    {"setIMTitleBg", "", 0},
    {"setIMCloseButton", "", 0},
    {"setInfoServer", "ssssss", 0},
    {"checkMC", "ss", 0},
    {"copyTo", "s", 0},
    {"deleteFile", "s", 0},
    {"getMACAddress", "", 's'},
    {"reportChannel", "s", 0},
    {"download", "sss", 0},
    {"setGameMargins", "", 0},
};
constexpr size_t kMethodCount = sizeof(kMethods) / sizeof(kMethods[0]);

template <size_t Index>
_dword ReadOnly(IScriptManager& scripts, ScriptObject*) {
  ScriptArguments(scripts).Skip(kMethods[Index].mKinds);
  if (kMethods[Index].mResult == 's') return scripts.ReturnString(u"");
  if (kMethods[Index].mResult == 'b') return scripts.ReturnBool(_false);
  return scripts.Return();
}

template <size_t... Index>
constexpr std::array<ScriptFunction, sizeof...(Index)> ReadOnlyMethods(std::index_sequence<Index...>) {
  return {{&ReadOnly<Index>...}};
}
constexpr std::array<ScriptFunction, kMethodCount> kReadOnly = ReadOnlyMethods(std::make_index_sequence<kMethodCount>());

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
  for (size_t i = 0; i < kMethodCount; ++i) {
    ScriptFunction function = WorkingMethod(kMethods[i].mName);
    scripts.RegisterFunction(kMethods[i].mName, function != _null ? function : kReadOnly[i], _null, _false);
  }
}

}  // namespace Orvex
