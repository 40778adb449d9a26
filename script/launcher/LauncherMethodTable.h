#pragma once

#include "engine/script/IScriptManager.h"

namespace Orvex {

// A method of `_launcher` by name.
struct NamedMethod {
  const _chara* mName;
  ScriptFunction mFunction;
};

// The working methods of each concern, by name; null for another name.
ScriptFunction FindFrameWindowMethod(const _chara* name);
ScriptFunction FindMainWindowMethod(const _chara* name);
ScriptFunction FindLayoutMethod(const _chara* name);
ScriptFunction FindDeliveryMethod(const _chara* name);

// Looks a name up in a table ending with a null name.
ScriptFunction FindMethod(const NamedMethod* table, const _chara* name);

}  // namespace Orvex
