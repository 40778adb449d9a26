/*
 * Loads a module by one of two routes and resolves exports from it. Load first releases the held
 * module, then gives a bare file name to the system's standard search, while a path with a
 * directory is checked, made absolute and loaded with a restricted dependency search. A failed
 * load leaves nothing loaded, and Export then returns null.
 */
#include "engine/platform/win32/ModuleLoader.h"

#include "engine/common/Path.h"
#include "engine/common/String.h"
#include "engine/platform/win32/WideText.h"

namespace Orvex {

namespace {

_bool IsDirectory(String path) {
  // "C:" alone names the current directory of that drive; its root is meant.
  if (path.Length() == 2 && path[1] == u':') path += u"\\";
  const DWORD attributes = ::GetFileAttributesW(Wide(path.Str()));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

String FullPath(StringPtr path) {
  wchar_t full[MAX_PATH * 2];
  const DWORD length = ::GetFullPathNameW(Wide(path.Str()), MAX_PATH * 2, full, nullptr);
  // On success the length excludes the NUL; a value of the buffer size or more is the size needed,
  // not a usable path.
  if (length == 0 || length >= MAX_PATH * 2) return String();
  return String(EngineText(full), length);
}

// The search flag for the module's own directory requires a fully qualified path, hence FullPath
// before this call.
HMODULE LoadFromOwnDirectory(const String& fullPath) {
  HMODULE module = ::LoadLibraryExW(Wide(fullPath.Str()), nullptr,
                                    LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  // Only this error suggests unsupported flags; other failures, such as a missing file, are not
  // retried.
  if (module == nullptr && ::GetLastError() == ERROR_INVALID_PARAMETER) {
    // Systems without the restricted search flags: the module's own
    // directory still comes first for its dependencies.
    module = ::LoadLibraryExW(Wide(fullPath.Str()), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  }
  return module;
}

}  // namespace

_bool ModuleLoader::Load(StringPtr path) {
  Unload();
  if (path.IsEmpty()) return _false;
  const String directory = PathDirectory(path);
  if (directory.IsEmpty()) {
    mModule.Reset(::LoadLibraryW(Wide(path.Str())));
    return IsLoaded();
  }
  if (!IsDirectory(directory)) return _false;
  const String full = FullPath(path);
  if (full.IsEmpty()) return _false;
  mModule.Reset(LoadFromOwnDirectory(full));
  return IsLoaded();
}

void ModuleLoader::Unload() { mModule.Reset(); }

void* ModuleLoader::Export(const char* name) const {
  if (!IsLoaded() || name == nullptr) return nullptr;
  return reinterpret_cast<void*>(::GetProcAddress(mModule.Get(), name));
}

}  // namespace Orvex
