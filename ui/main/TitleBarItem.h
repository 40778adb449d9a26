#pragma once

#include "engine/common/String.h"
#include "ui/controls/SkinImage.h"

namespace Orvex {

// A drawn item of the main window's title bar: a menu of the left or
// right group, or a title-bar button.
struct TitleBarItem {
  static constexpr _long kUnset = -100;

  _long mId = 0;
  _word mOrder = 0;
  _byte mState = 0;  // 0 normal, 1 hover
  SkinImage mNormal;
  SkinImage mHover;
  SkinImage mPressed;  // kept, not drawn
  // Bit 0: shown while maximised; bit 1: shown while not.
  _byte mVisibility = 255;
  String mAddress;
  String mText;
  _long mTextY = 0;
  SkinImage mBlur;
  SkinImage mBlurHover;
  // Hit rectangle in window coordinates from the last title-bar paint.
  _long mLeft = kUnset;
  _long mTop = kUnset;
  _long mRight = kUnset;
  _long mBottom = kUnset;

  bool ShownIn(bool maximised) const { return (mVisibility & (maximised ? 1 : 2)) != 0; }
  bool Contains(POINT point) const { return mLeft < point.x && point.x < mRight && mTop < point.y && point.y < mBottom; }
  const SkinImage& StateImage() const { return mState == 1 && mHover ? mHover : mNormal; }
  void Unplace() { mLeft = mTop = mRight = mBottom = kUnset; }
};

}  // namespace Orvex
