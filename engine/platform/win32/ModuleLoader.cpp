#include "engine/platform/win32/ModuleLoader.h"

#include <string>

#include "engine/platform/win32/WideText.h"

namespace Orvex {

namespace {

// The directory part of a path, searched from the end; empty for a bare name.
std::wstring DirectoryPart(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

bool IsDirectory(const std::wstring& path) {
  // "C:" alone names the current directory of that drive; its root is meant.
  const std::wstring probe = (path.size() == 2 && path[1] == L':') ? path + L"\\" : path;
  const DWORD attributes = ::GetFileAttributesW(probe.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::wstring FullPath(const std::wstring& path) {
  const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return std::wstring();
  std::wstring full(needed, L'\0');
  const DWORD length = ::GetFullPathNameW(path.c_str(), needed, &full[0], nullptr);
  if (length == 0 || length >= needed) return std::wstring();
  full.resize(length);
  return full;
}

HMODULE LoadFromOwnDirectory(const std::wstring& fullPath) {
  HMODULE module = ::LoadLibraryExW(fullPath.c_str(), nullptr,
                                    LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr && ::GetLastError() == ERROR_INVALID_PARAMETER) {
    // Systems without the restricted search flags: the module's own
    // directory still comes first for its dependencies.
    module = ::LoadLibraryExW(fullPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  }
  return module;
}

}  // namespace

_bool ModuleLoader::Load(StringPtr path) {
  Unload();
  const std::wstring file(Wide(path.Str()));
  if (file.empty()) return _false;
  const std::wstring directory = DirectoryPart(file);
  if (directory.empty()) {
    mModule.Reset(::LoadLibraryW(file.c_str()));
    return IsLoaded();
  }
  if (!IsDirectory(directory)) return _false;
  const std::wstring full = FullPath(file);
  if (full.empty()) return _false;
  mModule.Reset(LoadFromOwnDirectory(full));
  return IsLoaded();
}

void ModuleLoader::Unload() { mModule.Reset(); }

void* ModuleLoader::Export(const char* name) const {
  if (!IsLoaded() || name == nullptr) return nullptr;
  return reinterpret_cast<void*>(::GetProcAddress(mModule.Get(), name));
}

}  // namespace Orvex
