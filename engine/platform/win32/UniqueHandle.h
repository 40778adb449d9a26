#pragma once

// Owners of Win32 handles: each closes its handle when it goes out of scope,
// on every path. Move-only.

#include <windows.h>

namespace Orvex {

template <typename Traits>
class UniqueResource {
 public:
  using Handle = typename Traits::Handle;

  UniqueResource() : mHandle(Traits::Invalid()) {}
  explicit UniqueResource(Handle handle) : mHandle(handle) {}
  ~UniqueResource() { Reset(); }

  UniqueResource(const UniqueResource&) = delete;
  UniqueResource& operator=(const UniqueResource&) = delete;
  UniqueResource(UniqueResource&& other) noexcept : mHandle(other.Release()) {}
  UniqueResource& operator=(UniqueResource&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }

  Handle Get() const { return mHandle; }
  bool IsValid() const { return Traits::IsValid(mHandle); }
  explicit operator bool() const { return IsValid(); }

  // Gives up ownership without closing.
  Handle Release() {
    Handle handle = mHandle;
    mHandle = Traits::Invalid();
    return handle;
  }

  // Closes the current handle (if any) and takes the new one.
  void Reset(Handle handle = Traits::Invalid()) {
    if (Traits::IsValid(mHandle)) Traits::Close(mHandle);
    mHandle = handle;
  }

 private:
  Handle mHandle;
};

// Kernel objects: processes, threads, files, events. Both null and
// INVALID_HANDLE_VALUE mean "none".
struct KernelHandleTraits {
  using Handle = HANDLE;
  static Handle Invalid() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(Handle h) { ::CloseHandle(h); }
};
using UniqueHandle = UniqueResource<KernelHandleTraits>;

// Loaded modules.
struct ModuleHandleTraits {
  using Handle = HMODULE;
  static Handle Invalid() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { ::FreeLibrary(h); }
};
using UniqueModule = UniqueResource<ModuleHandleTraits>;

// Windows owned by their creator.
struct WindowHandleTraits {
  using Handle = HWND;
  static Handle Invalid() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  static void Close(Handle h) {
    if (::IsWindow(h)) ::DestroyWindow(h);
  }
};
using UniqueWindow = UniqueResource<WindowHandleTraits>;

}  // namespace Orvex
