#include "engine/platform/win32/Shortcut.h"

#include <windows.h>
#include <shlobj.h>

#include "engine/platform/win32/ComPtr.h"
#include "engine/platform/win32/WideText.h"

namespace Orvex {

_bool Shortcut::Create(StringPtr target, StringPtr workingDirectory, StringPtr shortcutFile,
                        StringPtr description, StringPtr arguments, StringPtr icon) {
  ComScope com;
  if (!com.IsUsable()) return _false;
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
