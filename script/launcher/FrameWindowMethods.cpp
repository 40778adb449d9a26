// The methods that build frame windows and dress them with buttons,
// labels, progress bars and controls.

#include "engine/common/Print.h"
#include "engine/common/Variable.h"
#include "launcher/core/LauncherState.h"
#include "engine/script/IScriptManager.h"
#include "script/launcher/LauncherMethodTable.h"
#include "script/launcher/OrvexLauncherButton.h"
#include "script/launcher/ScriptArguments.h"

namespace Orvex {

namespace {

LauncherWindows* Windows() { return InstalledLauncherWindows(); }

_dword NewFrameWin(IScriptManager& scripts, ScriptObject*) {
  ScriptArguments args(scripts);
  const _dword id = args.Dword();
  const StringPtr title = args.Text();
  const ScriptRect rect = args.Rect();
  const _dword kind = args.Dword();
  if (Windows() != _null) Windows()->NewFrame(id, title, rect, kind);
  return scripts.Return();
}

_dword Resize(IScriptManager& scripts, ScriptObject*) {
  ScriptArguments args(scripts);
  const ScriptRect rect = args.Rect();
  const _dword win = args.Dword();
  if (Windows() != _null) Windows()->ResizeFrame(rect, win);
  return scripts.Return();
}

// setBackground and setupRegion: a resource name, then the window.
template <_bool (LauncherWindows::*Apply)(StringPtr, _dword)>
_dword ApplyResource(IScriptManager& scripts, ScriptObject*) {
  ScriptArguments args(scripts);
  const StringPtr name = args.Text();
  const _dword win = args.Dword();
  if (Windows() != _null) (Windows()->*Apply)(name, win);
  return scripts.Return();
}

template <_long Kind>
_dword AddWindowButton(IScriptManager& scripts, ScriptObject*) {
  ScriptArguments args(scripts);
  const ScriptRect rect = args.Rect();
  const ScriptImages images = args.Images();
  const _dword win = args.Dword();
  if (Windows() != _null) Windows()->AddFrameButton(Kind, rect, images, 0, _null, win);
  return scripts.Return();
}

// The button object is new; the frame holds a script reference on it, so
// the script needs no variable for it. Nil for a frame that is not there.
_dword AddUserButton(IScriptManager& scripts, ScriptObject*) {
  ScriptArguments args(scripts);
  const ScriptRect rect = args.Rect();
  const ScriptImages images = args.Images();
  const _dword cursor = args.Dword();
  const _dword win = args.Dword();
  if (Windows() == _null || !Windows()->HasFrame(win)) return scripts.ReturnVariable(Variable());
  OrvexLauncherButton* button = new OrvexLauncherButton();
  const _dword result = scripts.ReturnObject(button);
  scripts.AddObjectRef(button);
  if (!Windows()->AddFrameButton(2, rect, images, cursor, button, win)) scripts.ReleaseObjectRef(button);
  return result;
}

_dword AddLabel(IScriptManager& scripts, ScriptObject*) {
  ScriptArguments args(scripts);
  const _dword id = args.Dword();
  const ScriptRect rect = args.Rect();
  const StringPtr text = args.Text();
  const ScriptTextStyle style = args.TextStyle();
  const _dword win = args.Dword();
  if (Windows() != _null) Windows()->AddLabel(id, rect, text, style, win);
  return scripts.Return();
}

_dword AddProgressBar(IScriptManager& scripts, ScriptObject*) {
  ScriptArguments args(scripts);
  const _dword id = args.Dword();
  const ScriptRect rect = args.Rect();
  const ScriptTextStyle style = args.TextStyle();
  const StringPtr filled = args.Text();
  const StringPtr empty = args.Text();
  const _dword win = args.Dword();
  if (Windows() != _null) Windows()->AddProgressBar(id, rect, style, filled, empty, win);
  return scripts.Return();
}

_dword AddCheckBox(IScriptManager& scripts, ScriptObject*) {
  ScriptArguments args(scripts);
  const _dword id = args.Dword();
  const ScriptRect rect = args.Rect();
  const _dword win = args.Dword();
  if (Windows() != _null) Windows()->AddCheckBox(id, rect, win);
  return scripts.Return();
}

// addComboBox and addHotkeyBox: id, x, y, w, h, font, color, size,
// background, win.
template <_bool Hotkey>
_dword AddListControl(IScriptManager& scripts, ScriptObject*) {
  ScriptArguments args(scripts);
  const _dword id = args.Dword();
  const ScriptRect rect = args.Rect();
  ScriptTextStyle style;
  style.mFont = args.Text();
  style.mColor = args.Dword();
  style.mSize = args.Dword();
  const _dword background = args.Dword();
  const _dword win = args.Dword();
  if (Windows() != _null) Windows()->AddListControl(Hotkey, id, rect, style, background, win);
  return scripts.Return();
}

// The launcher shows frames (mcType 1); the page of frame `win` is made now
// and navigated to firstPageURL at the end of start-up.
_dword AddWebWindow(IScriptManager& scripts, ScriptObject*) {
  ScriptArguments args(scripts);
  const ScriptRect rect = args.Rect();
  const StringPtr url = args.Text();
  const _dword mode = args.Dword();
  const _bool showEarly = args.Bool();
  const _dword win = args.Dword();
  if (Windows() == _null || !Windows()->HasFrame(win)) return scripts.Return();
  LauncherState& state = LauncherState::Get();
  state.mMcType = 1;
  state.mFirstPageURL = url.Str();
  PrintTrace(u"[MC] Add page at: %ls", url.Str());
  Windows()->AddWebWindow(rect, mode, showEarly, win);
  return scripts.Return();
}

const NamedMethod kFrameMethods[] = {
    {"newFrameWin", NewFrameWin},
    {"resize", Resize},
    {"setBackground", ApplyResource<&LauncherWindows::SetFrameBackground>},
    {"setupRegion", ApplyResource<&LauncherWindows::SetFrameRegion>},
    {"addCloseButton", AddWindowButton<0>},
    {"addMinimizeButton", AddWindowButton<1>},
    {"addComboBox", AddListControl<_false>},
    {"addLabel", AddLabel},
    {"addCheckBox", AddCheckBox},
    {"addHotkeyBox", AddListControl<_true>},
    {"addProgressBar", AddProgressBar},
    {"addUserButton", AddUserButton},
    {"addWebWindow", AddWebWindow},
    {_null, _null},
};

}  // namespace

ScriptFunction FindFrameWindowMethod(const _chara* name) { return FindMethod(kFrameMethods, name); }

}  // namespace Orvex
