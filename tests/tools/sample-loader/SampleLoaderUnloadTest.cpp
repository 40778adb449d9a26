// A host loads and frees its loader once per game, for hours: each copy of
// the sample loader (and of the probe it may import) must give back, when it
// is freed, every kernel handle, TLS slot, heap block and GDI object that
// loading and playing it took.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/ui/controls/win32/ObjectCounts.h"

namespace {

using CreateFn = int(__cdecl*)(HWND, const wchar_t*, const wchar_t*, const wchar_t*, int);
using UpdateFn = int(__cdecl*)(HWND, unsigned);
using RenderFn = void(__cdecl*)(HWND);
using DeleteFn = void(__cdecl*)(HWND);

struct Figures {
  unsigned long handles = 0;
  unsigned long tlsSlots = 0;  // free ones
  unsigned long long heapBytes = 0;
  unsigned long gdiObjects = 0;
};

unsigned long LiveHandles() {
  unsigned long live = 0;
  for (ULONG_PTR value = 4; value < 0x20000; value += 4) {
    DWORD flags = 0;
    if (::GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++live;
  }
  return live;
}

unsigned long FreeTlsSlots() {
  DWORD taken[1100];
  unsigned long count = 0;
  while (count < 1100) {
    const DWORD slot = ::TlsAlloc();
    if (slot == TLS_OUT_OF_INDEXES) break;
    taken[count++] = slot;
  }
  for (unsigned long i = 0; i < count; ++i) ::TlsFree(taken[i]);
  return count;
}

unsigned long long BusyHeapBytes() {
  HANDLE heaps[64];
  const DWORD count = ::GetProcessHeaps(64, heaps);
  unsigned long long busy = 0;
  for (DWORD i = 0; i < count && i < 64; ++i) {
    PROCESS_HEAP_ENTRY entry = {};
    ::HeapLock(heaps[i]);
    while (::HeapWalk(heaps[i], &entry)) {
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) busy += entry.cbData;
    }
    ::HeapUnlock(heaps[i]);
  }
  return busy;
}

Figures Measure() { return {LiveHandles(), FreeTlsSlots(), BusyHeapBytes(), Orvex::Testing::GdiObjectCount()}; }

template <class Function>
Function Export(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

// One copy loaded, a short game played where the module is a loader, freed.
void LoadPlayFree(const std::wstring& path, HWND window) {
  HMODULE module = ::LoadLibraryW(path.c_str());
  ASSERT_NE(module, nullptr);
  const auto create = Export<CreateFn>(module, "_OrvexCreate");
  if (create != nullptr) {
    const auto update = Export<UpdateFn>(module, "_OrvexUpdate");
    const auto render = Export<RenderFn>(module, "_OrvexRender");
    const auto remove = Export<DeleteFn>(module, "_OrvexDelete");
    ASSERT_TRUE(update && render && remove);
    EXPECT_EQ(create(window, L"", L"", L"", 1), 1);
    for (int frame = 0; frame < 3; ++frame) {
      if (update(window, 16) != 0) render(window);
    }
    remove(window);
  }
  ::FreeLibrary(module);
}

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

TEST(SampleLoaderUnloadTest, EveryFreedCopyGivesBackItsHandlesTlsSlotHeapAndGdiObjects) {
  const std::string folder = std::string(ORVEX_BINARY_DIR) + "/sample-loader/";
  // The emergency buffer alone that a copy would keep is about 19 KB.
  constexpr unsigned long long kHeapBytesPerCopy = 1024;
  constexpr int kCopies = 25;
  HWND window = ::CreateWindowExW(0, L"STATIC", L"game", WS_POPUP | WS_VISIBLE, 0, 0, 160, 90, nullptr, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  for (const char* module : {"sample-loader.dll", "probe/orvexprobe.dll"}) {
    SCOPED_TRACE(module);
    const std::wstring path = Wide(folder + module);
    // The first copies settle what the system keeps once per process.
    for (int i = 0; i < 2; ++i) LoadPlayFree(path, window);
    const Figures before = Measure();
    for (int i = 0; i < kCopies; ++i) LoadPlayFree(path, window);
    const Figures after = Measure();
    EXPECT_EQ(after.handles, before.handles);
    EXPECT_EQ(after.tlsSlots, before.tlsSlots);
    EXPECT_EQ(after.gdiObjects, before.gdiObjects);
    EXPECT_LE(after.heapBytes, before.heapBytes + kHeapBytesPerCopy * kCopies)
        << (double(after.heapBytes) - double(before.heapBytes)) / kCopies << " bytes a copy";
  }
  ::DestroyWindow(window);
}

}  // namespace
