#pragma once

// Frame windows built by script under a real display: the pixels a frame
// shows (the layered bitmap it pushed, or what a plain popup paints when
// asked to print itself) and synthesised mouse input.

#include <windows.h>

#include <functional>
#include <thread>
#include <vector>

#include "script/launcher/LauncherScriptTestSupport.h"
#include "ui/frame/FrameWindow.h"
#include "ui/main/ScriptWindows.h"

namespace Orvex::Testing {

// 0xRRGGBB of an opaque pixel; alpha in the top byte.
struct Pixel {
  _dword mArgb;
  _dword Rgb() const { return mArgb & 0xFFFFFF; }
  _dword Alpha() const { return mArgb >> 24; }
};

class FrameWindowTest : public LauncherScriptTest {
 protected:
  FrameWindowTest() {
    InstallLauncherWindows(&ScriptWindows::Get());
    FrameWindow::sClickHandler = nullptr;
  }
  ~FrameWindowTest() override {
    FrameWindow::DestroyAll();
    InstallLauncherWindows(nullptr);
    FrameWindow::sClickHandler = nullptr;
  }

  // Takes a posted quit off the thread's queue; true when there was one.
  static bool DropQuit() {
    MSG message;
    return ::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
  }

  static void Pump(int milliseconds = 50) {
    const DWORD end = ::GetTickCount() + DWORD(milliseconds);
    do {
      MSG message;
      while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
      }
      ::Sleep(5);
    } while (LONG(::GetTickCount() - end) < 0);
  }

  // What the frame shows, whole, in window coordinates: the bitmap a
  // layered frame pushed, or what a plain frame paints when it prints itself.
  struct Picture {
    int mWidth = 0;
    int mHeight = 0;
    std::vector<_dword> mPixels;
    Pixel At(int x, int y) const {
      return Pixel{x < 0 || y < 0 || x >= mWidth || y >= mHeight ? 0 : mPixels[size_t(y) * mWidth + x]};
    }
  };
  // A window-sized 32-bit picture that draw fills through a memory context.
  static Picture CaptureWith(HWND window, const std::function<void(HDC memory, int width, int height)>& draw) {
    Picture picture;
    RECT outer;
    ::GetWindowRect(window, &outer);
    picture.mWidth = outer.right - outer.left;
    picture.mHeight = outer.bottom - outer.top;
    picture.mPixels.resize(size_t(picture.mWidth) * picture.mHeight);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = picture.mWidth;
    info.bmiHeader.biHeight = -picture.mHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC memory = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    draw(memory, picture.mWidth, picture.mHeight);
    ::GdiFlush();
    const _dword* source = static_cast<const _dword*>(bits);
    for (size_t i = 0; i < picture.mPixels.size(); ++i) picture.mPixels[i] = 0xFF000000u | (source[i] & 0xFFFFFF);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    return picture;
  }
  static Picture Capture(FrameWindow& frame) {
    if (frame.Kind() != FrameWindow::kLayered) {
      return CaptureWith(frame.Handle(), [&](HDC memory, int, int) { ::PrintWindow(frame.Handle(), memory, 0); });
    }
    // A hidden layered window draws its picture only as it shows.
    if (!::IsWindowVisible(frame.Handle())) frame.Render();
    Picture picture;
    picture.mWidth = frame.Surface().Width();
    picture.mHeight = frame.Surface().Height();
    picture.mPixels.resize(size_t(picture.mWidth) * picture.mHeight);
    for (int y = 0; y < picture.mHeight; ++y) {
      for (int x = 0; x < picture.mWidth; ++x) picture.mPixels[size_t(y) * picture.mWidth + x] = frame.Surface().Pixel(x, y);
    }
    return picture;
  }
  static Pixel At(FrameWindow& frame, _long x, _long y) { return Capture(frame).At(x, y); }

  // Synthesised mouse input at a point of the frame (window coordinates).
  static void MoveTo(FrameWindow& frame, _long x, _long y) {
    RECT outer;
    ::GetWindowRect(frame.Handle(), &outer);
    MoveToScreen(outer.left + x, outer.top + y);
  }
  static void MoveToScreen(_long x, _long y) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = LONG((x * 65535 + ::GetSystemMetrics(SM_CXSCREEN) / 2) / (::GetSystemMetrics(SM_CXSCREEN) - 1));
    input.mi.dy = LONG((y * 65535 + ::GetSystemMetrics(SM_CYSCREEN) / 2) / (::GetSystemMetrics(SM_CYSCREEN) - 1));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &input, sizeof(input));
  }
  static void Button(bool down) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    ::SendInput(1, &input, sizeof(input));
  }
};

// Near enough: the scaled images and anti-aliasing stay within a few steps.
inline bool Near(_dword a, _dword b, int tolerance = 8) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

}  // namespace Orvex::Testing
