// The main window's skin, title-bar items and buttons as the script
// methods set them. The main window shows with the game: its pictures are
// decoded after those of the frame windows, which may show at start-up.

#include "ui/controls/SkinImage.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ScriptWindows.h"

namespace Orvex {

namespace {

// The first call builds the record, so skin calls work before the window is created.
MainWindow& Main() { return MainWindow::Get(); }

// SWP_FRAMECHANGED makes the system send WM_NCCALCSIZE, where the procedure measures the caption
// again from the new left image. The zero position and size are ignored because of the NOMOVE and
// NOSIZE flags. Without a window nothing is needed, as its creation measures the frame.
void RepaintFrame() {
  if (Main().Handle() != nullptr) {
    ::SetWindowPos(Main().Handle(), nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
}

}  // namespace

MainWindowSkin& ScriptWindows::Skin() { return Main().mSkin; }

// The limits take effect when the window next receives WM_GETMINMAXINFO; a window already smaller
// is not resized here.
void ScriptWindows::SetMinSize(_long width, _long height) {
  Main().mMinWidth = width;
  Main().mMinHeight = height;
}

_bool ScriptWindows::SetBackgroundLogo(StringPtr image) {
  // Loaded into a local first, so a missing picture leaves the present logo in place.
  SkinImage logo = LoadLaterSkinImage(image);
  if (!logo.Present()) return _false;
  Main().mLogo = std::move(logo);
  if (Main().Handle() != nullptr) ::InvalidateRect(Main().Handle(), nullptr, TRUE);
  return _true;
}

// All three or none: a missing image keeps the standard caption.
_bool ScriptWindows::SetTitleBarBackground(StringPtr left, StringPtr middle, StringPtr right) {
  SkinImage leftImage = LoadLaterSkinImage(left);
  SkinImage middleImage = LoadLaterSkinImage(middle);
  SkinImage rightImage = LoadLaterSkinImage(right);
  // HasCustomTitleBar looks at the left image alone, so all three are tested before the first one
  // is stored.
  if (!leftImage.Present() || !middleImage.Present() || !rightImage.Present()) return _false;
  Main().mTitleLeft = std::move(leftImage);
  Main().mTitleMiddle = std::move(middleImage);
  Main().mTitleRight = std::move(rightImage);
  RepaintFrame();
  return _true;
}

_bool ScriptWindows::SetTitleBarIcon(StringPtr image) {
  SkinImage icon = LoadLaterSkinImage(image);
  if (!icon.Present()) return _false;
  Main().mTitleIcon = std::move(icon);
  RepaintFrame();
  return _true;
}

// Only stores the values; a caller that wants them seen at once has to cause a repaint of the
// frame.
void ScriptWindows::SetMenuBarMargins(_long top, _long left, _long right, _long gap) {
  Main().mMenuTop = top;
  Main().mMenuLeft = left;
  Main().mMenuRight = right;
  Main().mMenuGap = gap;
}

void ScriptWindows::SetMenuTextColors(_dword normal, _dword hover) {
  Main().mMenuColor = normal;
  Main().mMenuHoverColor = hover;
}

_bool ScriptWindows::AddTitleItem(_bool button, _bool right, const ScriptTitleItem& spec) {
  TitleBarItem item;
  item.mId = spec.mId;
  item.mOrder = spec.mOrder;
  item.mVisibility = spec.mVisibility;
  item.mNormal = LoadLaterSkinImage(spec.mImages.mNormal);
  item.mHover = LoadLaterSkinImage(spec.mImages.mHover);
  item.mPressed = LoadLaterSkinImage(spec.mImages.mPressed);
  item.mAddress = spec.mAddress.Str();
  item.mText = spec.mText.Str();
  item.mTextY = spec.mTextY;
  item.mBlur = LoadLaterSkinImage(spec.mBlur);
  item.mBlurHover = LoadLaterSkinImage(spec.mBlurHover);
  if (button) {
    // A button needs all three state pictures. A menu item is accepted without them, since it also
    // has a text.
    if (!item.mNormal.Present() || !item.mHover.Present() || !item.mPressed.Present()) return _false;
    Main().AddTitleButton(std::move(item));
  } else {
    // The item is moved away here and must not be used afterwards. The group it joins is sorted
    // again by order.
    Main().AddTitleBarItem(right ? MainWindow::kRightGroup : MainWindow::kLeftGroup, std::move(item));
  }
  return _true;
}

}  // namespace Orvex
