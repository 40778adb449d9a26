#include "launcher/desktop/win32/QQGameFolder.h"

#include <windows.h>

#include "engine/platform/win32/RegistryKey.h"
#include "engine/platform/win32/WideText.h"

namespace Orvex {

const _char kQQGameKey[] = u"Software\\Tencent\\QQGame";
const _char kQQGameValue[] = u"Path";

namespace {

constexpr DWORD kMaxUnits = MAX_PATH;

_bool IsFullPath(const String& path) {
  const _char first = path.Length() > 0 ? path[0] : 0;
  const _bool drive = path.Length() >= 3 && ((first >= u'A' && first <= u'Z') || (first >= u'a' && first <= u'z')) &&
                      path[1] == u':' && path[2] == u'\\';
  return drive || (path.Length() >= 3 && path[0] == u'\\' && path[1] == u'\\');
}

}  // namespace

String QQGameFolder() {
  RegistryKey key;
  if (!key.Open(HKEY_LOCAL_MACHINE, kQQGameKey, KEY_QUERY_VALUE | KEY_WOW64_32KEY)) return String();
  wchar_t text[kMaxUnits + 1] = {};
  DWORD type = 0;
  DWORD size = sizeof(wchar_t) * kMaxUnits;
  if (::RegQueryValueExW(key.Get(), Wide(kQQGameValue), nullptr, &type, reinterpret_cast<BYTE*>(text), &size) !=
          ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    return String();
  }
  // The stored text need not end with a NUL; what follows its size is 0.
  String folder(EngineText(text), size / sizeof(wchar_t));
  while (!folder.IsEmpty() && folder[folder.Length() - 1] == 0) folder = String(folder.Str(), folder.Length() - 1);
  while (!folder.IsEmpty() && folder[folder.Length() - 1] == u'\\') folder = String(folder.Str(), folder.Length() - 1);
  for (_dword i = 0; i < folder.Length(); ++i) {
    if (folder[i] < 0x20) return String();
  }
  return IsFullPath(folder) ? folder : String();
}

}  // namespace Orvex
