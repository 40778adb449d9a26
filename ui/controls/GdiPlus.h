#pragma once

// GDI+ for the launcher's windows. GDI+ needs the COM stream declarations
// that the lean Windows headers leave out, and the engine's build leaves out
// the min and max macros its headers use.

#include <windows.h>

#include "engine/common/Types.h"
#include <objidl.h>

#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include <memory>

namespace Orvex {

// One GDI+ start-up: GDI+ runs while any session is open. Every image must
// be gone before the last session closes.
class GdiPlusSession {
 public:
  GdiPlusSession() {
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&mToken, &input, nullptr) != Gdiplus::Ok) mToken = 0;
  }
  ~GdiPlusSession() {
    if (mToken != 0) Gdiplus::GdiplusShutdown(mToken);
  }
  GdiPlusSession(const GdiPlusSession&) = delete;
  GdiPlusSession& operator=(const GdiPlusSession&) = delete;
  bool IsOpen() const { return mToken != 0; }

 private:
  ULONG_PTR mToken = 0;
};

}  // namespace Orvex
