/*
 * Writes a shell shortcut, but first compares an existing file with the requested fields and
 * leaves it untouched when they agree. Create initialises COM, asks SameLink, and only on a
 * difference fills a new link object and saves it through IPersistFile. SameLink answers false
 * when the file or a field cannot be read, so doubt leads to writing the file again.
 */
#include "engine/platform/win32/Shortcut.h"

#include <windows.h>
#include <shlobj.h>

#include <cwchar>

#include "engine/platform/win32/ComPtr.h"
#include "engine/platform/win32/WideText.h"

namespace Orvex {

namespace {

const int kTextUnits = MAX_PATH * 2;

// Ignores case, as Windows paths usually do; arguments and description are compared exactly
// instead, because case can matter there.
bool SameText(const wchar_t* a, const wchar_t* b) {
  return ::CompareStringOrdinal(a, -1, b, -1, TRUE) == CSTR_EQUAL;
}

// Whether the shortcut file already says all of this. Writing it again is
// not free: the shell tells every listener about the new file.
bool SameLink(StringPtr shortcutFile, StringPtr target, StringPtr workingDirectory, StringPtr description,
              StringPtr arguments, StringPtr icon) {
  if (::GetFileAttributesW(Wide(shortcutFile.Str())) == INVALID_FILE_ATTRIBUTES) return false;
  ComPtr<IShellLinkW> link;
  ComPtr<IPersistFile> file;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                link.PutVoid())) ||
      FAILED(link.As(IID_IPersistFile, file)) || FAILED(file->Load(Wide(shortcutFile.Str()), STGM_READ))) {
    return false;
  }
  wchar_t text[kTextUnits];
  // The target from the item list, which keeps names outside the ANSI code
  // page.
  text[0] = 0;
  PIDLIST_ABSOLUTE items = nullptr;
  // Without an item list the text stays empty, which matches only an empty target. The list
  // belongs to the caller and is freed here.
  if (SUCCEEDED(link->GetIDList(&items)) && items != nullptr) {
    ::SHGetPathFromIDListW(items, text);
    ::CoTaskMemFree(items);
  }
  if (!SameText(text, Wide(target.Str()))) return false;
  // Cleared before each read, so a call that writes nothing cannot leave the previous field to be
  // compared.
  text[0] = 0;
  if (FAILED(link->GetArguments(text, kTextUnits)) || std::wcscmp(text, Wide(arguments.Str())) != 0) return false;
  text[0] = 0;
  if (FAILED(link->GetDescription(text, kTextUnits)) || std::wcscmp(text, Wide(description.Str())) != 0) return false;
  text[0] = 0;
  if (FAILED(link->GetWorkingDirectory(text, kTextUnits)) || !SameText(text, Wide(workingDirectory.Str()))) {
    return false;
  }
  text[0] = 0;
  int index = -1;
  if (FAILED(link->GetIconLocation(text, kTextUnits, &index)) || !SameText(text, Wide(icon.Str()))) return false;
  // Create sets index 0, so another index counts as a difference; without an icon path the index
  // is ignored.
  return icon.IsEmpty() || index == 0;
}

}  // namespace

_bool Shortcut::Create(StringPtr target, StringPtr workingDirectory, StringPtr shortcutFile,
                        StringPtr description, StringPtr arguments, StringPtr icon) {
  // Declared before the COM pointers and so destroyed after them: the interfaces are released
  // while COM is still initialised.
  ComScope com;
  if (!com.IsUsable()) return _false;
  if (SameLink(shortcutFile, target, workingDirectory, description, arguments, icon)) return _true;
  ComPtr<IShellLinkW> link;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                link.PutVoid()))) {
    return _false;
  }
  ComPtr<IPersistFile> file;
  if (FAILED(link.As(IID_IPersistFile, file))) return _false;
  link->SetPath(Wide(target.Str()));
  link->SetArguments(Wide(arguments.Str()));
  link->SetDescription(Wide(description.Str()));
  link->SetWorkingDirectory(Wide(workingDirectory.Str()));
  if (!icon.IsEmpty()) link->SetIconLocation(Wide(icon.Str()), 0);
  return SUCCEEDED(file->Save(Wide(shortcutFile.Str()), TRUE));
}

}  // namespace Orvex
