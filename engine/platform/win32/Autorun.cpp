/*
 * Builds the quoted program command first, then opens the current user's Run key with write access
 * only and stores it there.
 */
#include "engine/platform/win32/Autorun.h"

#include "engine/common/String.h"
#include "engine/platform/win32/CommandLineText.h"
#include "engine/platform/win32/RegistryKey.h"

namespace Orvex {

const _char* Autorun::KeyPath() { return u"Software\\Microsoft\\Windows\\CurrentVersion\\Run"; }

_bool Autorun::Set(StringPtr programPath, StringPtr valueName, StringPtr arguments) {
  String data;
  // A failure here comes before the registry is touched, so an existing value stays.
  if (!CommandLineText::ProgramCommand(programPath, arguments, data)) return _false;
  RegistryKey key;
  if (!key.Open(HKEY_CURRENT_USER, KeyPath(), KEY_SET_VALUE)) return _false;
  return key.SetString(valueName, data);
}

}  // namespace Orvex
