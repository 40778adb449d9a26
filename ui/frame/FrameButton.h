#pragma once

#include <windows.h>

#include "ui/controls/SkinImage.h"

namespace Orvex {

class OrvexLauncherButton;

// An image button of a frame window.
struct FrameButton {
  static constexpr _long kClose = 0;
  static constexpr _long kMinimise = 1;
  static constexpr _long kUser = 2;

  static constexpr _long kNormal = 0;
  static constexpr _long kHover = 1;
  static constexpr _long kPressed = 2;

  _long mKind = kUser;
  OrvexLauncherButton* mOwner = nullptr;  // user buttons: held by a script reference
  _long mState = kNormal;
  RECT mRect = {0, 0, 0, 0};  // window coordinates
  SkinImage mImageNormal;
  SkinImage mImageHover;
  SkinImage mImagePressed;
  _long mCursor = 0;  // 0 arrow, else the hand

  // Strictly inside: a point on the edge is outside.
  bool Contains(POINT point) const {
    return mRect.left < point.x && point.x < mRect.right && mRect.top < point.y && point.y < mRect.bottom;
  }

  // The image of the current state; a missing state image falls back to
  // the normal one.
  Gdiplus::Bitmap* CurrentImage() const {
    if (mState == kHover && mImageHover) return mImageHover.get();
    if (mState == kPressed && mImagePressed) return mImagePressed.get();
    return mImageNormal.get();
  }
};

}  // namespace Orvex
