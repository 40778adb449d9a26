// The layout of the game window and of the IM and video windows, kept in
// the launcher state until those windows are made.

#include "engine/script/IScriptManager.h"
#include "launcher/core/LauncherState.h"
#include "script/launcher/LauncherMethodTable.h"
#include "script/launcher/ScriptArguments.h"

namespace Orvex {

namespace {

// Arguments are left, top, right, bottom. Each read moves the reader on by one, so the order of
// these statements is the order of the script's arguments.
_dword SetGameMargins(IScriptManager& scripts, ScriptObject*) {
  ScriptArguments args(scripts);
  GameMargins& margins = LauncherState::Get().mGameMargins;
  margins.mLeft = args.Int();
  margins.mTop = args.Int();
  margins.mRight = args.Int();
  margins.mBottom = args.Int();
  return scripts.Return();
}

// Eight arguments: four for the rectangle, two colours, then the title's font and suffix. Every
// call overwrites all eight settings, and an argument left out resets its setting to 0 or "".
_dword SetIMParams(IScriptManager& scripts, ScriptObject*) {
  ScriptArguments args(scripts);
  IMWindowSettings& im = LauncherState::Get().mIMWindow;
  im.mX = _long(args.Dword());
  im.mY = _long(args.Dword());
  im.mWidth = _long(args.Dword());
  im.mHeight = _long(args.Dword());
  im.mBorderColor = args.Dword();
  im.mTitleColor = args.Dword();
  im.mTitleFont = args.Text().Str();
  im.mTitleSuffix = args.Text().Str();
  return scripts.Return();
}

// With a single argument a temporary reader is enough.
_dword SetIMTitleBg(IScriptManager& scripts, ScriptObject*) {
  LauncherState::Get().mIMWindow.mTitleBackground = ScriptArguments(scripts).Text().Str();
  return scripts.Return();
}

// Takes two image names and then top and right. There is no pressed image, so Images() would
// swallow the top value as a third name.
_dword SetIMCloseButton(IScriptManager& scripts, ScriptObject*) {
  ScriptArguments args(scripts);
  IMWindowSettings& im = LauncherState::Get().mIMWindow;
  im.mCloseNormal = args.Text().Str();
  im.mCloseHover = args.Text().Str();
  im.mCloseTop = _long(args.Dword());
  im.mCloseRight = _long(args.Dword());
  return scripts.Return();
}

// The null row closes the table; new methods go above it.
const NamedMethod kLayoutMethods[] = {
    {"setIMParams", SetIMParams},
    {"setIMTitleBg", SetIMTitleBg},
    {"setIMCloseButton", SetIMCloseButton},
    {"setGameMargins", SetGameMargins},
    {_null, _null},
};

}  // namespace

ScriptFunction FindLayoutMethod(const _chara* name) { return FindMethod(kLayoutMethods, name); }

}  // namespace Orvex
