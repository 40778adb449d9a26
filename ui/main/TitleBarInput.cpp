// Hover and clicks on the title-bar items, and the flashing of an item.

#include "engine/platform/Clock.h"
#include "ui/controls/SkinImage.h"
#include "ui/main/MainWindow.h"

namespace Orvex {

namespace {

const _dword kFlashInterval = 500;  // ms
const POINT kNowhere = {-200, -200};

}  // namespace

_bool MainWindow::TrackTitleBarItems(UINT message, POINT point) {
  const bool maximised = IsMaximised() != _false;
  WindowDc dc(mHandle, true);
  const TitleBarItem* clicked = nullptr;
  for (std::vector<TitleBarItem>* group : {&mTitleButtons, &mLeftMenus, &mRightMenus}) {
    for (TitleBarItem& item : *group) {
      if (item.Contains(point)) {
        if (message == WM_NCLBUTTONDOWN) {
          clicked = &item;
        } else if (message == WM_NCMOUSEMOVE && item.mState == 0) {
          item.mState = 1;
          DrawItem(dc.Get(), item);
        }
        // Only the first item under the point reacts.
        point = kNowhere;
      } else if (item.mState != 0) {
        item.mState = 0;
        if (item.ShownIn(maximised)) DrawItem(dc.Get(), item);
      }
    }
  }
  if (clicked == nullptr) return _false;
  // The handler may change the items: it gets copies.
  const _long id = clicked->mId;
  const String address = clicked->mAddress;
  if (mCommandHandler != nullptr) mCommandHandler(id, u"", address);
  return _true;
}

void MainWindow::FlashItem(_long id) {
  // A covered item is drawn back at once, whatever the interval: stopping
  // or moving the flash must not leave it covered.
  if (mFlashCount % 2 == 1) DrawFlashPhase();
  mFlashId = id;
  mFlashCount = 0;
  mFlashLast = 0;
}

void MainWindow::FlashTick() {
  if (mFlashId == 0 || !HasCustomTitleBar() || mRightMenus.empty() || mHandle == nullptr) return;
  const _dword now = Clock::Tick();
  if (mFlashLast == 0) {
    mFlashLast = now;
    return;
  }
  if (now - mFlashLast < kFlashInterval) return;
  mFlashLast = 0;
  DrawFlashPhase();
}

void MainWindow::DrawFlashPhase() {
  if (mFlashId == 0 || !HasCustomTitleBar() || mHandle == nullptr) return;
  WindowDc dc(mHandle, true);
  for (TitleBarItem& item : mRightMenus) {
    if (item.mId != mFlashId) continue;
    if (mFlashCount % 2 == 0) {
      // Covered by its blur image.
      if (item.mBlur) {
        Gdiplus::Graphics graphics(dc.Get());
        graphics.DrawImage(item.mBlur.get(), Gdiplus::Rect(item.mLeft, item.mTop, item.mRight - item.mLeft,
                                                           ImageHeight(item.mBlur)),
                           0, 0, INT(ImageWidth(item.mBlur)), INT(ImageHeight(item.mBlur)), Gdiplus::UnitPixel);
      }
    } else {
      DrawItem(dc.Get(), item);
    }
  }
  ++mFlashCount;
}

}  // namespace Orvex
