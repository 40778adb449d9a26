#pragma once

#include "engine/script/ScriptObject.h"

namespace Orvex {

// The script object `_launcher` (class `_Launcher`). It carries no state of
// its own: its properties and methods act on LauncherState and the main
// window, so every instance acts on the same settings.
class OrvexLauncher : public ScriptObject {
 public:
  static constexpr const _chara* kClassName = "_Launcher";
  static constexpr _long kTypeId = 29;

  OrvexLauncher() : ScriptObject(kClassName) {}
};

}  // namespace Orvex
