// The stand-in ActiveX plug-in: a module that registers and unregisters its
// two classes and its type library, as regsvr32 asks. It offers no objects;
// the operator ships the real control in its place.

#include <windows.h>
#include <olectl.h>

#include "launcher/desktop/PluginIdentity.h"

// Two steps are needed: WIDEN expands its argument to the literal before WIDEN2 pastes the L on. A
// single macro would paste the L onto the macro's name.
#define WIDEN2(x) L##x
#define WIDEN(x) WIDEN2(x)

namespace {

// Set when the DLL is attached. With a null handle GetModuleFileNameW would name the host program
// instead of this file.
HMODULE gModule = nullptr;

const wchar_t* const kClassKeys[] = {L"CLSID\\" WIDEN(ORVEX_OCX_CLASS_ID_1), L"CLSID\\" WIDEN(ORVEX_OCX_CLASS_ID_2)};
const wchar_t kTypeLibKey[] = L"TypeLib\\" WIDEN(ORVEX_OCX_TYPELIB_ID);

// A null name sets the key's default value. Missing parent keys are created on the way.
bool SetText(const wchar_t* subKey, const wchar_t* name, const wchar_t* value) {
  HKEY key = nullptr;
  if (::RegCreateKeyExW(HKEY_CLASSES_ROOT, subKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  // REG_SZ sizes are in bytes and include the terminator: "abc" gives 8.
  const DWORD bytes = DWORD((::lstrlenW(value) + 1) * sizeof(wchar_t));
  const bool ok =
      ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), bytes) == ERROR_SUCCESS;
  ::RegCloseKey(key);
  return ok;
}

// units counts the terminator too, and the check comes before the copying, so out is untouched on
// failure.
bool Join(wchar_t* out, size_t units, const wchar_t* first, const wchar_t* second) {
  const size_t a = size_t(::lstrlenW(first));
  const size_t b = size_t(::lstrlenW(second));
  if (a + b + 1 > units) return false;
  ::lstrcpyW(out, first);
  ::lstrcpyW(out + a, second);
  return true;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) gModule = instance;
  return TRUE;
}

extern "C" HRESULT __stdcall DllRegisterServer() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameW(gModule, path, MAX_PATH);
  // A result equal to the buffer size means the path was cut, and a cut path must not be
  // registered.
  if (length == 0 || length >= MAX_PATH) return SELFREG_E_CLASS;
  wchar_t key[256];
  for (const wchar_t* classKey : kClassKeys) {
    if (!SetText(classKey, nullptr, L"Orvex Game Control") || !Join(key, 256, classKey, L"\\InprocServer32") ||
        !SetText(key, nullptr, path) || !SetText(key, L"ThreadingModel", L"Apartment")) {
      return SELFREG_E_CLASS;
    }
  }
  // key is reused for both paths, so each Join must come right before the SetText that uses it.
  if (!Join(key, 256, kTypeLibKey, L"\\1.0") || !SetText(key, nullptr, L"Orvex Game 1.0 Type Library") ||
      !Join(key, 256, kTypeLibKey, L"\\1.0\\0\\win32") || !SetText(key, nullptr, path)) {
    return SELFREG_E_TYPELIB;
  }
  return S_OK;
}

extern "C" HRESULT __stdcall DllUnregisterServer() {
  HRESULT result = S_OK;
  for (const wchar_t* classKey : kClassKeys) {
    const LSTATUS status = ::RegDeleteTreeW(HKEY_CLASSES_ROOT, classKey);
    // An absent tree counts as removed, so unregistering twice succeeds. A failure does not stop
    // the rest, and a later type library error replaces this one.
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) result = SELFREG_E_CLASS;
  }
  const LSTATUS status = ::RegDeleteTreeW(HKEY_CLASSES_ROOT, kTypeLibKey);
  if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) result = SELFREG_E_TYPELIB;
  return result;
}

extern "C" HRESULT __stdcall DllGetClassObject(REFCLSID, REFIID, void** object) {
  // COM callers expect a null pointer along with a failure code.
  if (object != nullptr) *object = nullptr;
  return CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" HRESULT __stdcall DllCanUnloadNow() { return S_OK; }
