#pragma once

#include "engine/script/IScriptManager.h"
#include "script/launcher/LauncherWindows.h"

namespace Orvex {

// Reads a method's arguments in order, each by its kind; a missing one
// reads as 0, false or "". Texts stay valid until the method returns.
class ScriptArguments {
 public:
  explicit ScriptArguments(IScriptManager& scripts) : mScripts(scripts) {}

  _long Int() { return mScripts.GetArgInt32(mNext++); }
  _word Word() { return mScripts.GetArgUInt16(mNext++); }
  _dword Dword() { return mScripts.GetArgUInt32(mNext++); }
  _bool Bool() { return mScripts.GetArgBool(mNext++); }
  StringPtr Text() { return mScripts.GetArgString(mNext++); }

  // x, y, w, h.
  ScriptRect Rect() {
    ScriptRect rect;
    rect.mX = Int();
    rect.mY = Int();
    rect.mWidth = Int();
    rect.mHeight = Int();
    return rect;
  }
  // normal, hover, pressed.
  ScriptImages Images() {
    ScriptImages images;
    images.mNormal = Text();
    images.mHover = Text();
    images.mPressed = Text();
    return images;
  }
  // font, color, size, align.
  ScriptTextStyle TextStyle() {
    ScriptTextStyle style;
    style.mFont = Text();
    style.mColor = Dword();
    style.mSize = Dword();
    style.mAlign = Dword();
    return style;
  }

 private:
  IScriptManager& mScripts;
  _dword mNext = 0;
};

}  // namespace Orvex
