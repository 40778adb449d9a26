// The properties of `_Launcher`. Each reads or writes a field of
// LauncherState or of the main window's skin; numbers read back as signed
// 32-bit values (except `tick`).

#include "engine/platform/Clock.h"
#include "engine/platform/Screen.h"
#include "engine/script/IScriptManager.h"
#include "launcher/core/LauncherState.h"
#include "script/launcher/LauncherScriptApi.h"
#include "script/launcher/MainWindowSkin.h"

namespace Orvex {

namespace {

// Main-window style bits that scripts switch.
const _dword kNoSizingFrame = 0x80;
const _dword kShowMaximised = 0x100;

LauncherState& State() { return LauncherState::Get(); }

template <String LauncherState::*Field>
_dword GetText(IScriptManager& scripts, ScriptObject*) {
  return scripts.ReturnString(State().*Field);
}
template <String LauncherState::*Field>
_dword SetText(IScriptManager& scripts, ScriptObject*) {
  State().*Field = scripts.GetArgString(0).Str();
  return scripts.Return();
}
template <_long LauncherState::*Field>
_dword GetInt(IScriptManager& scripts, ScriptObject*) {
  return scripts.ReturnInt32(State().*Field);
}
template <_long LauncherState::*Field>
_dword SetInt(IScriptManager& scripts, ScriptObject*) {
  State().*Field = scripts.GetArgInt32(0);
  return scripts.Return();
}
template <_bool LauncherState::*Field>
_dword GetBool(IScriptManager& scripts, ScriptObject*) {
  return scripts.ReturnBool(State().*Field);
}
template <_bool LauncherState::*Field>
_dword SetBool(IScriptManager& scripts, ScriptObject*) {
  State().*Field = scripts.GetArgBool(0);
  return scripts.Return();
}

_dword GetScreenWidth(IScriptManager& scripts, ScriptObject*) { return scripts.ReturnInt32(ScreenWidth()); }
_dword GetScreenHeight(IScriptManager& scripts, ScriptObject*) { return scripts.ReturnInt32(ScreenHeight()); }
// The tick is delivered whole: 0 to 4294967295.
_dword GetTick(IScriptManager& scripts, ScriptObject*) { return scripts.ReturnDouble(_double(Clock::Tick())); }

// Writing appName also names the program's copies while fileName is empty.
_dword SetAppName(IScriptManager& scripts, ScriptObject*) {
  State().mAppName = scripts.GetArgString(0).Str();
  if (State().mFileName.IsEmpty()) State().mFileName = State().mAppName;
  return scripts.Return();
}

_dword GetTitleFont(IScriptManager& scripts, ScriptObject*) { return scripts.ReturnString(MainSkin().mTitleFont); }
_dword SetTitleFont(IScriptManager& scripts, ScriptObject*) {
  MainSkin().mTitleFont = scripts.GetArgString(0).Str();
  return scripts.Return();
}
_dword GetTitleColor(IScriptManager& scripts, ScriptObject*) {
  return scripts.ReturnInt32(_long(MainSkin().mTitleColor));
}
_dword SetTitleColor(IScriptManager& scripts, ScriptObject*) {
  MainSkin().mTitleColor = scripts.GetArgUInt32(0);
  return scripts.Return();
}
_dword GetBorderWidth(IScriptManager& scripts, ScriptObject*) { return scripts.ReturnInt32(MainSkin().mBorderWidth); }
_dword SetBorderWidth(IScriptManager& scripts, ScriptObject*) {
  MainSkin().mBorderWidth = scripts.GetArgInt32(0);
  return scripts.Return();
}
_dword GetBorderColor(IScriptManager& scripts, ScriptObject*) {
  return scripts.ReturnInt32(_long(MainSkin().mBorderColor));
}
_dword SetBorderColor(IScriptManager& scripts, ScriptObject*) {
  MainSkin().mBorderColor = _dword(scripts.GetArgInt32(0)) & 0xFFFFFF;
  return scripts.Return();
}

_dword GetResizable(IScriptManager& scripts, ScriptObject*) {
  return scripts.ReturnBool((State().mMainStyle & kNoSizingFrame) == 0);
}
_dword SetResizable(IScriptManager& scripts, ScriptObject*) {
  if (scripts.GetArgBool(0)) {
    State().mMainStyle &= ~kNoSizingFrame;
  } else {
    State().mMainStyle |= kNoSizingFrame;
  }
  return scripts.Return();
}
_dword GetMaximAtStart(IScriptManager& scripts, ScriptObject*) {
  return scripts.ReturnBool((State().mMainStyle & kShowMaximised) != 0);
}
_dword SetMaximAtStart(IScriptManager& scripts, ScriptObject*) {
  if (scripts.GetArgBool(0)) {
    State().mMainStyle |= kShowMaximised;
  } else {
    State().mMainStyle &= ~kShowMaximised;
  }
  return scripts.Return();
}

}  // namespace

void RegisterLauncherProperties(IScriptManager& scripts) {
  scripts.RegisterGetter("exeName", GetText<&LauncherState::mExeName>, _null);
  scripts.RegisterGetter("cmd", GetText<&LauncherState::mCmd>, _null);
  scripts.RegisterGetter("screenWidth", GetScreenWidth, _null);
  scripts.RegisterGetter("screenHeight", GetScreenHeight, _null);
  scripts.RegisterGetter("tick", GetTick, _null);

  scripts.RegisterProperty("appName", GetText<&LauncherState::mAppName>, _null, SetAppName, _null);
  scripts.RegisterProperty("fileName", GetText<&LauncherState::mFileName>, _null, SetText<&LauncherState::mFileName>,
                           _null);
  scripts.RegisterProperty("title", GetText<&LauncherState::mTitle>, _null, SetText<&LauncherState::mTitle>, _null);
  scripts.RegisterProperty("titleFont", GetTitleFont, _null, SetTitleFont, _null);
  scripts.RegisterProperty("titleColor", GetTitleColor, _null, SetTitleColor, _null);
  scripts.RegisterProperty("borderWidth", GetBorderWidth, _null, SetBorderWidth, _null);
  scripts.RegisterProperty("borderColor", GetBorderColor, _null, SetBorderColor, _null);
  scripts.RegisterProperty("resizable", GetResizable, _null, SetResizable, _null);
  scripts.RegisterProperty("width", GetInt<&LauncherState::mWidth>, _null, SetInt<&LauncherState::mWidth>, _null);
  scripts.RegisterProperty("height", GetInt<&LauncherState::mHeight>, _null, SetInt<&LauncherState::mHeight>, _null);
  scripts.RegisterProperty("maximAtStart", GetMaximAtStart, _null, SetMaximAtStart, _null);
  scripts.RegisterProperty("useCurrentPath", GetBool<&LauncherState::mUseCurrentPath>, _null,
                           SetBool<&LauncherState::mUseCurrentPath>, _null);
  scripts.RegisterProperty("appSize", GetInt<&LauncherState::mAppSize>, _null, SetInt<&LauncherState::mAppSize>,
                           _null);
  scripts.RegisterProperty("appTimeout", GetInt<&LauncherState::mAppTimeout>, _null,
                           SetInt<&LauncherState::mAppTimeout>, _null);
  scripts.RegisterProperty("appAutoStart", GetBool<&LauncherState::mAppAutoStart>, _null,
                           SetBool<&LauncherState::mAppAutoStart>, _null);
  scripts.RegisterProperty("passArgs", GetText<&LauncherState::mPassArgs>, _null,
                           SetText<&LauncherState::mPassArgs>, _null);
}

}  // namespace Orvex
