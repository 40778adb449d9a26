/*
 * Keeps the main window's menu bar, title-bar items and buttons, whether or not the window exists
 * yet. Menu-bar items go into a native menu and, with their text and address, into mMenuCommands,
 * where the window procedure looks up a click by its id. Title-bar items go into vectors kept
 * sorted by order, which mouse tracking walks to find the item under the cursor. DestroyMenus
 * empties all of these and also drops the logo and the title-bar pictures.
 */
#include "ui/main/MainWindow.h"

#include <algorithm>

#include "engine/platform/win32/WideText.h"

namespace Orvex {

namespace {

// The sort is stable, so items of equal order stay as they were added: orders 2, 1, 2 become 1,
// first 2, second 2.
void SortByOrder(std::vector<TitleBarItem>& group) {
  std::stable_sort(group.begin(), group.end(),
                   [](const TitleBarItem& a, const TitleBarItem& b) { return a.mOrder < b.mOrder; });
}

}  // namespace

MainWindow::MainWindow() : mMenuFont(u"黑体") {}

// The item vectors are declared before mGdiPlus and would be destroyed after it. Emptying them
// here frees their images while GDI+ is still open.
MainWindow::~MainWindow() { DestroyMenus(); }

MainWindow& MainWindow::Get() {
  static MainWindow sMainWindow;
  return sMainWindow;
}

void MainWindow::AddMenuBarItem(_word bitmap, _long id, StringPtr text, StringPtr address, _bool right) {
  if (!mMenuBar) mMenuBar.Reset(::CreateMenu());
  if (!mMenuBar) return;
  UINT flags = right ? MF_RIGHTJUSTIFY : 0;
  // A bitmap the program does not carry shows the text instead.
  UniqueBitmap image(bitmap != 0 ? ::LoadBitmapW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(bitmap)) : nullptr);
  if (image) {
    // The menu does not own its bitmaps: the window keeps them until the
    // menu bar is gone.
    ::AppendMenuW(mMenuBar.Get(), flags | MF_BITMAP, UINT_PTR(id), reinterpret_cast<LPCWSTR>(image.Get()));
    mMenuBitmaps.push_back(std::move(image));
  } else {
    ::AppendMenuW(mMenuBar.Get(), flags | MF_STRING, UINT_PTR(id), Wide(text.Str()));
  }
  // Before the window exists the bar only collects items; Create attaches it then.
  if (mHandle != nullptr) ::SetMenu(mHandle, mMenuBar.Get());
  LauncherCommand command;
  command.mId = id;
  command.mText = text.Str();
  command.mAddress = address.Str();
  mMenuCommands.Add(command);
}

void MainWindow::AddTitleBarItem(_long group, TitleBarItem&& item) {
  std::vector<TitleBarItem>& items = group == kRightGroup ? mRightMenus : mLeftMenus;
  items.push_back(std::move(item));
  SortByOrder(items);
}

void MainWindow::AddTitleButton(TitleBarItem&& item) {
  mTitleButtons.push_back(std::move(item));
  SortByOrder(mTitleButtons);
}

// Every item with the id changes, as nothing stops at the first match. Address comes before text
// here, unlike in AddMenuBarItem.
void MainWindow::UpdateTitleBarItem(_long id, StringPtr address, StringPtr text, _byte visibility) {
  for (std::vector<TitleBarItem>* group : {&mLeftMenus, &mRightMenus}) {
    for (TitleBarItem& item : *group) {
      if (item.mId != id) continue;
      if (!text.IsEmpty()) item.mText = text.Str();
      if (!address.IsEmpty()) item.mAddress = address.Str();
      item.mVisibility = visibility;
    }
  }
}

_bool MainWindow::TitleBarItemScreenRect(_long id, RECT& rect) const {
  for (const std::vector<TitleBarItem>* group : {&mLeftMenus, &mRightMenus}) {
    for (const TitleBarItem& item : *group) {
      if (item.mId != id) continue;
      RECT outer = {0, 0, 0, 0};
      if (mHandle != nullptr) ::GetWindowRect(mHandle, &outer);
      rect = {item.mLeft + outer.left, item.mTop + outer.top, item.mRight + outer.left, item.mBottom + outer.top};
      return _true;
    }
  }
  return _false;
}

void MainWindow::DestroyMenus() {
  // The menu is detached before it is destroyed, and the bitmaps go after it because its items
  // refer to them.
  if (mHandle != nullptr && ::IsWindow(mHandle)) ::SetMenu(mHandle, nullptr);
  mMenuBar.Reset();
  mMenuBitmaps.clear();
  mLeftMenus.clear();
  mRightMenus.clear();
  mTitleButtons.clear();
  mMenuCommands.Clear();
  mTitleIcon.reset();
  mLogo.reset();
  mTitleLeft.reset();
  mTitleMiddle.reset();
  mTitleRight.reset();
}

}  // namespace Orvex
