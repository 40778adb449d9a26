#pragma once

// Test helpers of the program tests that run the game: the game window in
// the main window, what the screen shows of a window, the sample loader's
// journal and its game frame (the pattern's four band colours).

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/common/Types.h"

namespace Orvex::Testing {

inline const wchar_t kGameWindowClass[] = L"Orvex Main Window";

// The game window: the engine window inside the main window.
inline HWND FindGameWindow(HWND main) {
  struct Search {
    HWND found = nullptr;
  } search;
  ::EnumChildWindows(
      main,
      [](HWND child, LPARAM data) CALLBACK -> BOOL {
        wchar_t kind[64] = {};
        ::GetClassNameW(child, kind, 64);
        if (std::wstring(kind) != kGameWindowClass) return TRUE;
        reinterpret_cast<Search*>(data)->found = child;
        return FALSE;
      },
      LPARAM(&search));
  return search.found;
}

// What a window shows (for windows that are not layered).
struct Picture {
  int mWidth = 0;
  int mHeight = 0;
  std::vector<_dword> mPixels;
  _dword At(int x, int y) const { return mPixels[size_t(y) * size_t(mWidth) + size_t(x)] & 0xFFFFFF; }
};

// Copies width x height pixels at (x, y) of a device context.
inline std::vector<_dword> CopyPixels(HDC source, int x, int y, int width, int height) {
  HDC memory = ::CreateCompatibleDC(source);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  ::BitBlt(memory, 0, 0, width, height, source, x, y, SRCCOPY);
  ::GdiFlush();
  std::vector<_dword> pixels(static_cast<_dword*>(bits), static_cast<_dword*>(bits) + size_t(width) * size_t(height));
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  return pixels;
}

// The window's own pixels, frame and title included, where the system gives
// them to another process (Wine 10), else the screen's under the window's rectangle (Wine 8 reads
// another process's window as black). Wine 10 cuts a maximized window's
// frame off the screen, so there the screen's pixels lie a frame's width
// away from the window's rectangle.
inline Picture Capture(HWND window) {
  Picture picture;
  RECT rect;
  if (!::GetWindowRect(window, &rect)) return picture;
  picture.mWidth = rect.right - rect.left;
  picture.mHeight = rect.bottom - rect.top;
  if (picture.mWidth <= 0 || picture.mHeight <= 0) return Picture();
  HDC own = ::GetWindowDC(window);
  picture.mPixels = CopyPixels(own, 0, 0, picture.mWidth, picture.mHeight);
  ::ReleaseDC(window, own);
  bool blank = true;
  for (_dword pixel : picture.mPixels) blank = blank && (pixel & 0xFFFFFF) == 0;
  if (blank) {
    HDC screen = ::GetDC(nullptr);
    picture.mPixels = CopyPixels(screen, rect.left, rect.top, picture.mWidth, picture.mHeight);
    ::ReleaseDC(nullptr, screen);
  }
  return picture;
}

// How many pixels of the picture have one of the sample loader's band
// colours (0xRRGGBB as the bitmap stores them).
inline size_t SampleBandPixels(const Picture& picture) {
  size_t banded = 0;
  for (_dword pixel : picture.mPixels) {
    const _dword rgb = pixel & 0xFFFFFF;
    banded += rgb == 0x1f4e79 || rgb == 0x2e75b6 || rgb == 0x9dc3e6 || rgb == 0xf4b183 ? 1 : 0;
  }
  return banded;
}

inline std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// A journal line without its sequence number and thread: "_OrvexSetup ...".
inline std::string JournalCall(const std::string& line) {
  const size_t at = line.find(" _Orvex");
  return at == std::string::npos ? line : line.substr(at + 1);
}

// The calls of the sample loader's journal, in order.
inline std::vector<std::string> JournalCalls(const std::filesystem::path& journal) {
  std::vector<std::string> calls;
  for (const std::string& line : Lines(journal)) calls.push_back(JournalCall(line));
  return calls;
}

}  // namespace Orvex::Testing
