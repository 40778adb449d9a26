#pragma once

#include "engine/common/Types.h"

namespace Orvex {

class IScriptManager;

// Registers the launcher's script API with a script manager: the classes
// `_Launcher` (with its constants, properties and methods) and
// `_LauncherButton`, the global `_launcher` and the global functions
// `_info` and `print`, in that order.
void RegisterLauncherScriptApi(IScriptManager& scripts);

// The parts, for the registration above.
void RegisterLauncherProperties(IScriptManager& scripts);
void RegisterLauncherMethods(IScriptManager& scripts);
void RegisterLauncherButtonClass(IScriptManager& scripts);
void RegisterLogFunctions(IScriptManager& scripts);
// typeid and typestr on the class table and on the instances.
void RegisterTypeConstants(IScriptManager& scripts, _long typeId, const _chara* typeName);

}  // namespace Orvex
