#pragma once

// A support module loaded from its own directory, so that it and the modules
// it depends on are found beside it, and looked up by export name. The
// module is freed when the loader is unloaded or destroyed.

#include <windows.h>

#include "engine/common/StringPtr.h"
#include "engine/platform/win32/UniqueHandle.h"

namespace Orvex {

class ModuleLoader {
 public:
  // The export that EntryPoint returns: the factory of the platform client
  // library.
  static constexpr const char* kEntryPointName = "CreateClientProcMsgObject";

  // Loads the module at path; a module loaded before is unloaded first.
  // With a directory part, that directory must exist, and the module and its
  // dependencies are searched for only there and in the system directory
  // (neither the current directory nor the search path is consulted, and the
  // current directory is left as it is). A bare file name is loaded through
  // the system's standard search.
  _bool Load(StringPtr path);
  void Unload();

  _bool IsLoaded() const { return mModule.IsValid(); }
  HMODULE Handle() const { return mModule.Get(); }

  // The named export, or null.
  void* Export(const char* name) const;
  void* EntryPoint() const { return Export(kEntryPointName); }

 private:
  UniqueModule mModule;
};

}  // namespace Orvex
