#pragma once

// Owners of GDI handles: fonts, bitmaps, brushes, regions, memory device
// contexts, a window's device context and an object selected into a
// context. Each frees or restores what it holds once, on every path.

#include <windows.h>

#include "engine/platform/win32/UniqueHandle.h"

namespace Orvex {

template <typename H>
struct GdiObjectTraits {
  using Handle = H;
  static Handle Invalid() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { ::DeleteObject(h); }
};
using UniqueFont = UniqueResource<GdiObjectTraits<HFONT>>;
using UniqueBitmap = UniqueResource<GdiObjectTraits<HBITMAP>>;
using UniqueBrush = UniqueResource<GdiObjectTraits<HBRUSH>>;
using UniqueRegion = UniqueResource<GdiObjectTraits<HRGN>>;

struct MemoryDcTraits {
  using Handle = HDC;
  static Handle Invalid() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { ::DeleteDC(h); }
};
using UniqueMemoryDc = UniqueResource<MemoryDcTraits>;

struct MenuTraits {
  using Handle = HMENU;
  static Handle Invalid() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { ::DestroyMenu(h); }
};
using UniqueMenu = UniqueResource<MenuTraits>;

// The device context of a window (GetDC / ReleaseDC), or of its whole
// outer rectangle (GetWindowDC).
class WindowDc {
 public:
  explicit WindowDc(HWND window, bool whole = false)
      : mWindow(window), mDc(whole ? ::GetWindowDC(window) : ::GetDC(window)) {}
  ~WindowDc() {
    if (mDc != nullptr) ::ReleaseDC(mWindow, mDc);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC Get() const { return mDc; }

 private:
  HWND mWindow;
  HDC mDc;
};

// An object selected into a context; the previous one comes back at the end.
class Selection {
 public:
  Selection(HDC dc, HGDIOBJ object) : mDc(dc), mOld(object != nullptr ? ::SelectObject(dc, object) : nullptr) {}
  ~Selection() {
    if (mOld != nullptr) ::SelectObject(mDc, mOld);
  }
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;

 private:
  HDC mDc;
  HGDIOBJ mOld;
};

// BeginPaint / EndPaint.
class PaintScope {
 public:
  explicit PaintScope(HWND window) : mWindow(window) { ::BeginPaint(window, &mPaint); }
  ~PaintScope() { ::EndPaint(mWindow, &mPaint); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  HDC Dc() const { return mPaint.hdc; }

 private:
  HWND mWindow;
  PAINTSTRUCT mPaint;
};

}  // namespace Orvex
