#pragma once

// The launcher's main window: a captioned, resizable window that hosts the
// game and the in-window pages, with an optional custom title bar and
// border drawn into its non-client area, title-bar menus and buttons, and a
// standard menu bar. Its record is the kernel's engine window.

#include <windows.h>

#include <vector>

#include "engine/common/Array.h"
#include "engine/common/String.h"
#include "engine/platform/win32/EngineWindow.h"
#include "launcher/core/LauncherState.h"
#include "script/launcher/MainWindowSkin.h"
#include "ui/controls/GdiHandles.h"
#include "ui/controls/SkinImage.h"
#include "ui/main/TitleBarItem.h"

namespace Orvex {

class MainWindow : public EngineWindow {
 public:
  // A menu or title-bar click: command id, text, address.
  using CommandHandler = void (*)(_long id, StringPtr text, StringPtr address);
  // The launcher's message hook: true when it took the message, with what
  // the window answers in result (0 unless the hook sets it); false leaves
  // the message to the window's default processing.
  using Hook = _bool (*)(const WindowMessage& message, _long& result);

  static constexpr _long kLeftGroup = 0;
  static constexpr _long kRightGroup = 1;

  MainWindow();
  ~MainWindow();

  // The one main window record.
  static MainWindow& Get();

  // Creates the window from the style flags (mainStyle, see kStyle*) at
  // the position with the outer size; the record becomes the kernel's
  // engine window. False when the window cannot be made.
  _bool Create(_long x, _long y, _long width, _long height, StringPtr title, _dword style);

  // Menu-bar item: a bitmap resource (bitmap id non-zero) or a text.
  void AddMenuBarItem(_word bitmap, _long id, StringPtr text, StringPtr address, _bool right);
  // Appends to a group (kLeftGroup, kRightGroup) or to the buttons, sorted
  // by order.
  void AddTitleBarItem(_long group, TitleBarItem&& item);
  void AddTitleButton(TitleBarItem&& item);
  // Replaces the text and address (when not empty) and the visibility of
  // every menu item with the id.
  void UpdateTitleBarItem(_long id, StringPtr address, StringPtr text, _byte visibility);
  // The hit rectangle of the first item with the id, on screen.
  _bool TitleBarItemScreenRect(_long id, RECT& rect) const;
  // Flashing of the right-hand title-bar items with an id (0 stops): the
  // item is covered by its blur image and drawn back every 500 ms, as
  // FlashTick is called from the idle loop.
  void FlashItem(_long id);
  void FlashTick();
  void DestroyMenus();

  // The title-bar paint, on the window's own context.
  void PaintTitleBar();
  // Hover and click on the title-bar items at a point in window
  // coordinates; answers whether a click was delivered.
  _bool TrackTitleBarItems(UINT message, POINT point);

  _bool HasCustomTitleBar() const { return static_cast<bool>(mTitleLeft); }
  _bool IsMaximised() const { return mHandle != nullptr && ::IsZoomed(mHandle); }

  Hook mHook = nullptr;
  CommandHandler mCommandHandler = nullptr;
  // Title font and colour, border width and colour, as the scripts set them.
  MainWindowSkin mSkin;
  String mMenuFont;
  _dword mMenuColor = 0xC6AA66;
  _dword mMenuHoverColor = 0xE8B978;
  _long mMenuFontSize = 13;
  _long mMinWidth = 0;
  _long mMinHeight = 0;
  _long mMenuTop = 0;
  _long mMenuLeft = 0;
  _long mMenuRight = 0;
  _long mMenuGap = 0;
  _long mCaptionAdjust = 0;
  _bool mShowLogo = 0;
  _bool mResizable = 1;
  _long mFlashId = 0;
  _long mFlashCount = 0;
  _dword mFlashLast = 0;
  Array<LauncherCommand> mMenuCommands;
  std::vector<TitleBarItem> mLeftMenus;
  std::vector<TitleBarItem> mRightMenus;
  std::vector<TitleBarItem> mTitleButtons;

  // Images need GDI+: the session opens first and closes last.
  GdiPlusSession mGdiPlus;
  SkinImage mLogo;
  SkinImage mTitleLeft;
  SkinImage mTitleMiddle;
  SkinImage mTitleRight;
  SkinImage mTitleIcon;
  UniqueMenu mMenuBar;
  std::vector<UniqueBitmap> mMenuBitmaps;

  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM first, LPARAM second);

 private:
  // The frame thickness on the title-bar side: the border, or the sizing
  // frame when maximised.
  _long TitleEdge(bool maximised) const;
  // Lays out and draws a group from (x, y); right-aligned groups end at x.
  void DrawGroup(HDC dc, std::vector<TitleBarItem>& group, _long x, _long y, bool rightAligned, bool maximised);
  // Covers the flashing items (even count) or draws them back (odd count).
  void DrawFlashPhase();
  // Draws an item in its current state at its hit rectangle.
  void DrawItem(HDC dc, const TitleBarItem& item);
};

}  // namespace Orvex
