#pragma once

// An open registry key that is closed on every path. Move-only.

#include <windows.h>

#include "engine/common/StringPtr.h"

namespace Orvex {

class RegistryKey {
 public:
  RegistryKey() = default;
  ~RegistryKey() { Close(); }

  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  RegistryKey(RegistryKey&& other) noexcept : mKey(other.mKey) { other.mKey = nullptr; }
  RegistryKey& operator=(RegistryKey&& other) noexcept;

  // Opens an existing key; any key held before is closed first.
  _bool Open(HKEY root, StringPtr subKey, REGSAM access);
  // Opens the key, creating it (and missing parents) when needed.
  _bool Create(HKEY root, StringPtr subKey, REGSAM access);
  void Close();

  HKEY Get() const { return mKey; }
  _bool IsOpen() const { return mKey != nullptr; }

  // REG_SZ value; the stored size includes the terminating NUL.
  _bool SetString(StringPtr name, StringPtr value);
  _bool SetDword(StringPtr name, _dword value);
  _bool DeleteValue(StringPtr name);

 private:
  HKEY mKey = nullptr;
};

}  // namespace Orvex
