/*
 * Owns one registry key handle and writes or deletes values through it. A null mKey means no key
 * is open: Open and Create close the old key before asking for a new one, so a failed call leaves
 * the object closed, and the value methods then return false without calling the system. Move
 * assignment clears the source, so the handle is closed only once.
 */
#include "engine/platform/win32/RegistryKey.h"

#include "engine/platform/win32/WideText.h"

namespace Orvex {

RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept {
  // Without this test, self-assignment would close the key it is meant to keep.
  if (this != &other) {
    Close();
    mKey = other.mKey;
    other.mKey = nullptr;
  }
  return *this;
}

_bool RegistryKey::Open(HKEY root, StringPtr subKey, REGSAM access) {
  Close();
  if (::RegOpenKeyExW(root, Wide(subKey.Str()), 0, access, &mKey) != ERROR_SUCCESS) {
    mKey = nullptr;
    return _false;
  }
  return _true;
}

_bool RegistryKey::Create(HKEY root, StringPtr subKey, REGSAM access) {
  Close();
  if (::RegCreateKeyExW(root, Wide(subKey.Str()), 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                        nullptr, &mKey, nullptr) != ERROR_SUCCESS) {
    mKey = nullptr;
    return _false;
  }
  return _true;
}

void RegistryKey::Close() {
  if (mKey != nullptr) {
    ::RegCloseKey(mKey);
    mKey = nullptr;
  }
}

_bool RegistryKey::SetString(StringPtr name, StringPtr value) {
  if (mKey == nullptr) return _false;
  // Bytes, not characters: "abc" gives (3 + 1) * 2 = 8.
  const DWORD bytes = (value.Length() + 1) * sizeof(_char);
  return ::RegSetValueExW(mKey, Wide(name.Str()), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(value.Str()), bytes) == ERROR_SUCCESS;
}

_bool RegistryKey::SetDword(StringPtr name, _dword value) {
  if (mKey == nullptr) return _false;
  const DWORD data = value;
  return ::RegSetValueExW(mKey, Wide(name.Str()), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                          sizeof(data)) == ERROR_SUCCESS;
}

_bool RegistryKey::DeleteValue(StringPtr name) {
  if (mKey == nullptr) return _false;
  return ::RegDeleteValueW(mKey, Wide(name.Str())) == ERROR_SUCCESS;
}

}  // namespace Orvex
