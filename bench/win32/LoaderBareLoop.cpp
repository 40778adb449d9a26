// The reference of the loader host's frame rate: a loader driven by the
// plainest host there is. One window, _OrvexCreate, then a message pump that
// calls _OrvexUpdate and, for every frame it reports, _OrvexRender on each
// turn, for the seconds given; _OrvexDelete at the end.
//
//   orvex_loader_bare_loop LOADER.dll [SECONDS [WIDTH HEIGHT]]
//
// prints "frames=N seconds=S fps=F" (S measured from the first render to
// the last), or "error ..." and exit code 1.
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

using CreateFn = int(__cdecl*)(HWND, const wchar_t*, const wchar_t*, const wchar_t*, int);
using UpdateFn = int(__cdecl*)(HWND, unsigned);
using RenderFn = void(__cdecl*)(HWND);
using DeleteFn = void(__cdecl*)(HWND);

int Fail(const char* why) {
  std::printf("error %s\n", why);
  std::fflush(stdout);
  return 1;
}

// Owns the module handle. Copying is deleted because two owners would free the same module twice.
class Library {
 public:
  explicit Library(const wchar_t* path) : mModule(::LoadLibraryW(path)) {}
  ~Library() {
    if (mModule != nullptr) ::FreeLibrary(mModule);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  HMODULE Get() const { return mModule; }

  template <class Function>
  Function Export(const char* name) const {
    // Gives null for a name the module does not export; wmain tests all four results before
    // calling any.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(mModule, name)));
  }

 private:
  HMODULE mModule;
};

// Owns the window handle, which stays null if creation fails. WS_POPUP gives no frame, so the
// client area is the full width by height.
class Window {
 public:
  Window(int width, int height) {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = ::DefWindowProcW;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
    windowClass.lpszClassName = L"Orvex Loader Bare Loop";
    ::RegisterClassW(&windowClass);
    mWindow = ::CreateWindowExW(0, windowClass.lpszClassName, L"Loader", WS_POPUP | WS_VISIBLE, 0, 0, width,
                                height, nullptr, nullptr, windowClass.hInstance, nullptr);
  }
  ~Window() {
    if (mWindow != nullptr) ::DestroyWindow(mWindow);
  }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  HWND Get() const { return mWindow; }

 private:
  HWND mWindow = nullptr;
};

long long Counter() {
  LARGE_INTEGER counter;
  ::QueryPerformanceCounter(&counter);
  return counter.QuadPart;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return Fail("usage: orvex_loader_bare_loop LOADER.dll [SECONDS [WIDTH HEIGHT]]");
  const double seconds = argc > 2 ? std::wcstod(argv[2], nullptr) : 5.0;
  // The size is used only when both numbers are given; a width alone leaves 800 by 600.
  const int width = argc > 4 ? int(std::wcstol(argv[3], nullptr, 10)) : 800;
  const int height = argc > 4 ? int(std::wcstol(argv[4], nullptr, 10)) : 600;
  // Written as a negation so that NaN is refused too; text that is no number parses as 0 and fails
  // here as well.
  if (!(seconds > 0) || width <= 0 || height <= 0) return Fail("the seconds and the size must be positive");

  // Declared before the loader so that it is destroyed after it: the library is unloaded while the
  // window still exists.
  Window window(width, height);
  if (window.Get() == nullptr) return Fail("no window");
  Library loader(argv[1]);
  if (loader.Get() == nullptr) return Fail("the loader does not load");
  const auto create = loader.Export<CreateFn>("_OrvexCreate");
  const auto update = loader.Export<UpdateFn>("_OrvexUpdate");
  const auto render = loader.Export<RenderFn>("_OrvexRender");
  const auto remove = loader.Export<DeleteFn>("_OrvexDelete");
  if (!create || !update || !render || !remove) return Fail("the loader lacks an export");
  if (create(window.Get(), L"", L"", L"", 1) == 0) return Fail("_OrvexCreate refused");

  LARGE_INTEGER frequency;
  ::QueryPerformanceFrequency(&frequency);
  const long long end = Counter() + static_cast<long long>(seconds * double(frequency.QuadPart));
  long long first = 0;
  long long last = 0;
  unsigned frames = 0;
  // Taken after _OrvexCreate, so the first update is not charged with the time spent loading and
  // creating.
  DWORD lastTick = ::GetTickCount();
  bool quit = false;
  while (!quit && Counter() < end) {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      // The turn is still completed after WM_QUIT, and the loop ends at its next test.
      if (message.message == WM_QUIT) quit = true;
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    const DWORD now = ::GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives
    // 32.
    const unsigned elapsed = now - lastTick;
    lastTick = now;
    // Nothing here sleeps, so a turn without a frame asks again at once and the loader alone sets
    // the pace.
    if (update(window.Get(), elapsed) != 0) {
      render(window.Get());
      last = Counter();
      // The clock is read after the render, so the first frame's own cost lies outside the
      // measured span.
      if (frames++ == 0) first = last;
    }
  }
  // Must come before the destructors, while the loader's code is still mapped and its window is
  // alive.
  remove(window.Get());
  // The span covers the intervals between frames, one fewer than the frames: 301 frames over 5
  // seconds give 60.0 fps. Fewer than two frames have no interval and report 0.
  const double span = frames < 2 ? 0.0 : double(last - first) / double(frequency.QuadPart);
  std::printf("frames=%u seconds=%.3f fps=%.1f\n", frames, span, span > 0 ? double(frames - 1) / span : 0.0);
  std::fflush(stdout);
  // Without a frame the error line follows the summary line, and the exit code is 1.
  return frames > 0 ? 0 : Fail("the loader reported no frame");
}
