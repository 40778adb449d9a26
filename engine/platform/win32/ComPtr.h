#pragma once

// COM interface pointer that releases its object on every path, and the
// per-thread COM initialisation that is undone when its scope ends.

#include <objbase.h>

namespace Orvex {

template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() { Reset(); }

  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ComPtr(ComPtr&& other) noexcept : mPointer(other.mPointer) { other.mPointer = nullptr; }
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) {
      Reset();
      mPointer = other.mPointer;
      other.mPointer = nullptr;
    }
    return *this;
  }

  T* Get() const { return mPointer; }
  T* operator->() const { return mPointer; }
  explicit operator bool() const { return mPointer != nullptr; }

  // Address for an out parameter; releases what was held first.
  T** Put() {
    Reset();
    return &mPointer;
  }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }

  void Reset() {
    if (mPointer != nullptr) {
      mPointer->Release();
      mPointer = nullptr;
    }
  }

  // Asks the object for another of its interfaces.
  template <typename U>
  HRESULT As(REFIID iid, ComPtr<U>& out) const {
    if (mPointer == nullptr) return E_POINTER;
    return mPointer->QueryInterface(iid, out.PutVoid());
  }

 private:
  T* mPointer = nullptr;
};

// Initialises COM (single-threaded apartment) for the calling thread and
// uninitialises it at the end of the scope when this call initialised it.
class ComScope {
 public:
  ComScope() : mResult(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~ComScope() {
    if (SUCCEEDED(mResult)) ::CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

  // False only when COM cannot be used on this thread at all; a thread that
  // already runs in another apartment model can still use it.
  bool IsUsable() const { return SUCCEEDED(mResult) || mResult == RPC_E_CHANGED_MODE; }

 private:
  HRESULT mResult;
};

}  // namespace Orvex
