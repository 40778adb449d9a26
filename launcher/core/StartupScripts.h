#pragma once

namespace Orvex {

// Start-up step 5: the script manager from the kernel, or a new Lua script
// manager ("[KL] Lua ScriptManager Created"); then the launcher's script
// API: the classes, the global `_launcher`, `_info` and `print`.
void CreateScriptHost();

// Start-up step 9: "config.lua", then "launcher.lua" (expanded when it
// carries the compressed-data header). Each is the program's embedded
// resource of that name when there is one, else the file of that name in
// the current directory; a missing script is no error, and a script error
// is logged by the script manager and does not stop start-up.
void RunStartupScripts();

// Destroys the script manager (the abort exit and the teardown).
void DestroyScriptHost();

}  // namespace Orvex
