#include "launcher/delivery/win32/SystemLoaderLibrary.h"

#include <windows.h>

#include "engine/common/Print.h"

namespace Orvex {

namespace {

// The exports use the C calling convention: the caller removes the
// arguments.
using CreateExport = int(__cdecl*)(HWND, const wchar_t*, const wchar_t*, const wchar_t*, int);
using SetupExport = void(__cdecl*)(const wchar_t*, const wchar_t*);
using UpdateExport = int(__cdecl*)(HWND, unsigned);
using RenderExport = void(__cdecl*)(HWND);
using MessageExport = int(__cdecl*)(HWND, unsigned, WPARAM, LPARAM);
using DeleteExport = void(__cdecl*)(HWND);

// The optional progress export is never called, so it is not looked up.
template <typename Export>
Export Find(HMODULE module, const char* name) {
  // GetProcAddress gives null for a name the module lacks, and that null is kept. The step through
  // void* avoids compiler warnings about casts between unlike function types.
  return reinterpret_cast<Export>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

class SystemLoaderModule : public LoaderModule {
 public:
  explicit SystemLoaderModule(HMODULE module)
      : mModule(module),
        mCreate(Find<CreateExport>(module, "_OrvexCreate")),
        mSetup(Find<SetupExport>(module, "_OrvexSetup")),
        mUpdate(Find<UpdateExport>(module, "_OrvexUpdate")),
        mRender(Find<RenderExport>(module, "_OrvexRender")),
        mMessage(Find<MessageExport>(module, "_OrvexMessage")),
        mDelete(Find<DeleteExport>(module, "_OrvexDelete")) {}
  // Unloading makes the export pointers invalid, so no call may still be running or follow.
  ~SystemLoaderModule() override { ::FreeLibrary(mModule); }
  // A copy would free the same module handle a second time.
  SystemLoaderModule(const SystemLoaderModule&) = delete;
  SystemLoaderModule& operator=(const SystemLoaderModule&) = delete;

  _handle Handle() const override { return mModule; }
  _bool HasRequiredExports() const override {
    return mCreate != nullptr && mSetup != nullptr && mUpdate != nullptr && mRender != nullptr &&
           mMessage != nullptr && mDelete != nullptr;
  }
  _long Create(_handle window) override { return mCreate(HWND(window), L"", L"", L"", 1); }
  void Setup(StringPtr name, StringPtr value) override {
    mSetup(reinterpret_cast<const wchar_t*>(name.Str()), reinterpret_cast<const wchar_t*>(value.Str()));
  }
  _long Update(_handle window, _dword elapsed) override { return mUpdate(HWND(window), elapsed); }
  void Render(_handle window) override { mRender(HWND(window)); }
  _long Message(_handle window, _dword message, _qword first, _qword second) override {
    // WPARAM and LPARAM are pointer-sized, so a 32-bit build passes on only the low 32 bits of
    // each value.
    return mMessage(HWND(window), message, WPARAM(first), LPARAM(second));
  }
  void Delete(_handle window) override { mDelete(HWND(window)); }

 private:
  HMODULE mModule;
  CreateExport mCreate;
  SetupExport mSetup;
  UpdateExport mUpdate;
  RenderExport mRender;
  MessageExport mMessage;
  DeleteExport mDelete;
};

}  // namespace

std::unique_ptr<LoaderModule> SystemLoaderLibrary::Load(StringPtr path) {
  // By its full path, its imports from the system directory only: nothing
  // planted beside the launcher, in the loader's folder or in the current
  // directory is loaded with it. A loader that needs more loads it itself.
  wchar_t full[MAX_PATH * 2];
  const DWORD length = ::GetFullPathNameW(reinterpret_cast<LPCWSTR>(path.Str()), MAX_PATH * 2, full, nullptr);
  if (length == 0 || length >= MAX_PATH * 2) return nullptr;
  HMODULE module = ::LoadLibraryExW(full, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr) {
    PrintTrace(u"[MC] Loader module not loaded, error %u", unsigned(::GetLastError()));
    return nullptr;
  }
  return std::unique_ptr<LoaderModule>(new SystemLoaderModule(module));
}

}  // namespace Orvex
