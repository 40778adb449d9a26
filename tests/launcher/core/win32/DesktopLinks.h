#pragma once

// Test helper: the desktop folder and the target of the shell links the
// launcher leaves there.

#include <windows.h>
#include <shlobj.h>

#include <filesystem>
#include <string>

#include "engine/platform/win32/ComPtr.h"

namespace Orvex::Testing {

inline std::filesystem::path DesktopFolder() {
  wchar_t folder[MAX_PATH] = {};
  ::SHGetSpecialFolderPathW(nullptr, folder, CSIDL_DESKTOPDIRECTORY, TRUE);
  return folder;
}

// The target of a shell link, "" when it cannot be read.
inline std::wstring LinkTarget(const std::filesystem::path& link) {
  ComScope com;
  ComPtr<IShellLinkW> shell;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, shell.PutVoid()))) {
    return L"";
  }
  ComPtr<IPersistFile> file;
  if (FAILED(shell.As(IID_IPersistFile, file)) || FAILED(file->Load(link.wstring().c_str(), STGM_READ))) return L"";
  wchar_t target[MAX_PATH] = {};
  if (FAILED(shell->GetPath(target, MAX_PATH, nullptr, 0))) return L"";
  return target;
}

}  // namespace Orvex::Testing
