/*
 * Creates the script manager, runs the two start-up scripts through it and deletes it at the end.
 * No pointer is kept here: each function asks the kernel for the manager, so CreateScriptHost has
 * to come before RunStartupScripts, which otherwise does nothing.
 */
#include "launcher/core/StartupScripts.h"

#include "engine/common/Kernel.h"
#include "engine/common/NamedByteBuffer.h"
#include "engine/common/Print.h"
#include "engine/common/Variable.h"
#include "engine/platform/ProgramResource.h"
#include "engine/platform/WholeFile.h"
#include "engine/script/LuaScriptManager.h"
#include "engine/storage/Compression.h"
#include "script/launcher/LauncherScriptApi.h"

namespace Orvex {

namespace {

// With expand off, the bytes go to the script manager as they are, even if they carry the
// compressed-data header.
void RunBytes(IScriptManager& scripts, StringPtr name, const _byte* data, _dword size, _bool expand) {
  CompressionOutput expanded;
  if (expand && IsCompressedData(data, size)) {
    if (!DecompressBuffer(data, size, expanded)) return;  // logged by the decompression
    if (expanded.Replaced()) {
      // From here data points into expanded, which is declared outside this block so that it lives
      // until RunBuffer returns.
      data = expanded.Data();
      size = expanded.Size();
    }
  }
  Variable result;
  scripts.RunBuffer(result, data, size, name, _SCRIPT_RESULT_DROP);
}

void RunStartupScript(IScriptManager& scripts, StringPtr name, _bool expand) {
  // The program's own resource wins over a file in the current directory.
  NamedByteBuffer script;
  if (LoadProgramResource(_null, name, script) || ReadWholeFile(name, script)) {
    RunBytes(scripts, name, script.Data(), script.Size(), expand);
  }
}

}  // namespace

void CreateScriptHost() {
  IScriptManager* scripts = gKernel->GetScriptManager();
  if (scripts == _null) {
    scripts = new LuaScriptManager();
    PrintTrace(u"[KL] Lua ScriptManager Created");
  }
  RegisterLauncherScriptApi(*scripts);
}

void RunStartupScripts() {
  IScriptManager* scripts = gKernel->GetScriptManager();
  if (scripts == _null) return;
  RunStartupScript(*scripts, u"config.lua", _false);
  RunStartupScript(*scripts, u"launcher.lua", _true);
}

// Deleting a null pointer does nothing, so a missing manager needs no check.
void DestroyScriptHost() { delete gKernel->GetScriptManager(); }

}  // namespace Orvex
