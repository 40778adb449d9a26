#pragma once

#include "engine/script/ScriptObject.h"

namespace Orvex {

// A user button of a frame window (class `_LauncherButton`). Its script
// handler is kept in its own script table under the key kClickKey.
class OrvexLauncherButton : public ScriptObject {
 public:
  static constexpr const _chara* kClassName = "_LauncherButton";
  static constexpr _long kTypeId = 30;
  static constexpr _dword kClickKey = 16;

  OrvexLauncherButton() : ScriptObject(kClassName) {}

  // The key of the handler in the button's table; 0: no handler.
  _dword ClickRef() const { return mClickRef; }
  void SetClickRef(_dword key) { mClickRef = key; }

  // Calls the handler with no arguments; a script error is logged by the
  // script manager and nothing else happens. False without a handler.
  _bool Click();

 private:
  _dword mClickRef = 0;
};

}  // namespace Orvex
