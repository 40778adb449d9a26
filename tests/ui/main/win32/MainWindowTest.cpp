// The main window with a script-built title bar: layout and pixels of the
// border, title bar and items read from the window's own context, hover
// and clicks by synthesised mouse input, command numbers, and the object
// counts after many hover changes.

#include "ui/main/MainWindow.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/win32/TrayIcon.h"
#include "ui/controls/win32/ObjectCounts.h"
#include "ui/frame/win32/FrameWindowTestSupport.h"
#include "ui/main/LauncherToggle.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

// kBorder repeats the borderColor that the fixture's script sets, and reads the same in RGB and
// BGR order. The other colours must agree with the test images the script names.
const _dword kBorder = 0xFF00FF;
const _dword kTitleLeft = 0x302050;
const _dword kTitleRight = 0x502040;
const _dword kIcon = 0xF0D040;
const _dword kMenuNormal = 0x6090C0;
const _dword kMenuHover = 0x90C0F0;
const _dword kCloseNormal = 0x808090;

struct Command {
  _long id;
  std::u16string text;
  std::u16string address;
};
// Kept at file scope because the command handler captures nothing. The fixture's constructor
// empties it, so a test counts only the commands of its own window.
std::vector<Command> sCommands;

// Every test gets a freshly created and shown window, but MainWindow::Get() hands out one shared
// object. Whatever the constructor or a test sets on it therefore has to be undone in the
// destructor, or it would carry over into the next test.
class MainWindowTest : public FrameWindowTest {
 protected:
  MainWindowTest() {
    sCommands.clear();
    // In the margins, 4 is the offset from the top, 200 the start of the left menus and 6 the gap
    // between items; the placement test computes its positions from these. Maximise and restore
    // share order 2.
    Eval("_launcher.borderWidth = 2\n"
         "_launcher.borderColor = 0xFF00FF\n"
         "_launcher:setCustomTitleBarBackground('title_left.png', 'title_mid.png', 'title_right.png')\n"
         "_launcher:setCustomTitleBarIcon('title_icon.png')\n"
         "_launcher:setCustomMenuBarMargins(4, 200, 120, 6)\n"
         "_launcher:addCustomGameMenu(false, 1, 'menu_normal.png', 'menu_hover.png', 'menu_hover.png', '', 2)\n"
         "_launcher:addCustomRefreshMenu(false, 2, 'menu_normal.png', 'menu_hover.png', 'menu_hover.png', '', 2, '')\n"
         "_launcher:addCustomCloseButton(3, 'close_normal.png', 'close_hover.png', 'close_pressed.png')\n"
         "_launcher:addCustomMaxButton(2, 'close_normal.png', 'close_hover.png', 'close_pressed.png')\n"
         "_launcher:addCustomRestoreButton(2, 'close_normal.png', 'close_hover.png', 'close_pressed.png')\n"
         "_launcher:addCustomMinButton(1, 'close_normal.png', 'close_hover.png', 'close_pressed.png')\n"
         "_launcher:addCustomCloseButton(4, 'close_normal.png', 'close_hover.png', 'no-such.png')\n");
    MainWindow& main = MainWindow::Get();
    // The strings are copied into the record, so a test can read them after the handler has
    // returned.
    main.mCommandHandler = [](_long id, StringPtr text, StringPtr address) {
      sCommands.push_back({id, text.Str(), address.Str()});
    };
    // This item has the same number, 1000, as the title bar's game menu, so both arrive as command
    // 1000; the text "Game" is checked only for the menu bar.
    main.AddMenuBarItem(0, 1000, u"Game", u"", _false);
    // A constructor cannot use the ASSERT macros, since they return a value-less result from the
    // function. A failed Create is recorded here and the test body still runs.
    EXPECT_TRUE(main.Create(50, 50, 600, 400, u"Main window", 0x71));
    ::ShowWindow(main.Handle(), SW_SHOW);
    ::SetForegroundWindow(main.Handle());
    ::RedrawWindow(main.Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    Pump(150);
  }
  // Clears the handler, skin and recorded launcher commands along with the window and menus, so
  // that the next constructor starts from defaults.
  ~MainWindowTest() override {
    MainWindow& main = MainWindow::Get();
    main.Destroy();
    main.DestroyMenus();
    main.mCommandHandler = nullptr;
    main.mSkin = MainWindowSkin();
    LauncherState::Get().mCommands.Clear();
  }

  // The window's pixels, non-client area included, from its own context.
  static Picture CaptureWindow(HWND window) {
    return CaptureWith(window, [&](HDC memory, int width, int height) {
      // A window context has its origin at the window's top-left corner, not at the client area.
      // Captured pixels can thus be addressed directly with an item's mLeft and mTop.
      HDC source = ::GetWindowDC(window);
      ::BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
      ::ReleaseDC(window, source);
    });
  }

  // Returns a reference into the group, so a test that holds it sees later changes of mState
  // without looking the item up again. It stays valid only while no item is added to or removed
  // from that vector.
  static const TitleBarItem& Item(const std::vector<TitleBarItem>& group, _long id) {
    for (const TitleBarItem& item : group) {
      if (item.mId == id) return item;
    }
    // An unknown id yields this default item, which keeps the reference valid after the return and
    // lets the caller's comparisons run.
    static TitleBarItem none;
    return none;
  }

  // Converts window coordinates to screen coordinates: with the window's corner at (50, 50), the
  // point (300, 200) becomes (350, 250).
  static void MoveToWindowPoint(HWND window, _long x, _long y) {
    RECT outer;
    ::GetWindowRect(window, &outer);
    MoveToScreen(outer.left + x, outer.top + y);
  }
};

TEST_F(MainWindowTest, ClientAreaStartsBelowBorderAndTitleImage) {
  HWND window = MainWindow::Get().Handle();
  RECT outer;
  ::GetWindowRect(window, &outer);
  POINT client = {0, 0};
  ::ClientToScreen(window, &client);
  // 2-pixel border and 30-pixel title image; the menu bar sits below them.
  const int menuBar = ::GetSystemMetrics(SM_CYMENU);
  EXPECT_GE(client.y - outer.top, 32);
  // A range is accepted because the menu bar's share of the height is not fixed exactly. With an
  // SM_CYMENU of 20, the client area may start anywhere from 32 to 53 pixels down.
  EXPECT_LE(client.y - outer.top, 32 + menuBar + 1);
  EXPECT_EQ(client.x - outer.left, 2);
  EXPECT_EQ(outer.right - outer.left, 600);
}

TEST_F(MainWindowTest, TitleBarItemsArePlacedByTheirGroupsAndOrders) {
  const MainWindow& main = MainWindow::Get();
  // Left menus from the left margin: gap, image (24), text area (15).
  const TitleBarItem& game = Item(main.mLeftMenus, 1000);
  const TitleBarItem& refresh = Item(main.mLeftMenus, 1001);
  // With the fixture's numbers the game menu runs from 208 to 247 and starts 6 pixels down, and
  // the refresh menu begins at 253.
  EXPECT_EQ(game.mLeft, 2 + 200 + 6);
  EXPECT_EQ(game.mRight, 2 + 200 + 6 + 24 + 15);
  EXPECT_EQ(game.mTop, 2 + 4);
  EXPECT_EQ(refresh.mLeft, game.mRight + 6);
  // Buttons from the right edge, lowest order right-most; the restore
  // button is hidden while the window is not maximised.
  const TitleBarItem& minimise = Item(main.mTitleButtons, 1010);
  const TitleBarItem& maximise = Item(main.mTitleButtons, 1008);
  const TitleBarItem& restore = Item(main.mTitleButtons, 1009);
  const TitleBarItem& close = Item(main.mTitleButtons, 1007);
  // Worked from the right: minimise ends at 592 and starts at 557, being 20 pixels of image and 15
  // more, so maximise ends at 551.
  EXPECT_EQ(minimise.mRight, 600 - 2 - 6);
  EXPECT_EQ(minimise.mLeft, 600 - 2 - 6 - 15 - 20);
  EXPECT_EQ(maximise.mRight, minimise.mLeft - 6);
  EXPECT_EQ(restore.mLeft, TitleBarItem::kUnset);
  // Close follows maximise directly, which shows that the hidden restore button takes up neither
  // width nor a gap.
  EXPECT_EQ(close.mRight, maximise.mLeft - 6);
  // The close button without its pressed image was refused.
  EXPECT_EQ(main.mTitleButtons.size(), 4u);

  const Picture picture = CaptureWindow(main.Handle());
  // The points lie well inside each part. An item is sampled 10 to 12 pixels in, on its image and
  // not in the text area to the right of it.
  struct Case {
    int x, y;
    _dword color;
    const char* what;
  } cases[] = {
      {0, 200, kBorder, "left border"},       {599, 200, kBorder, "right border"}, {300, 0, kBorder, "top border"},
      {30, 25, kTitleLeft, "title left"},     {590, 28, kTitleRight, "title right"}, {2 + 4 + 8, 2 + 4 + 8, kIcon, "icon"},
      {game.mLeft + 12, game.mTop + 10, kMenuNormal, "game menu"},
      {close.mLeft + 10, close.mTop + 10, kCloseNormal, "close button"},
  };
  for (const Case& c : cases) EXPECT_TRUE(Near(picture.At(c.x, c.y).Rgb(), c.color)) << c.what;
  // The middle image fills the space between the ends.
  const _dword middle = picture.At(300, 20).Rgb();
  EXPECT_TRUE(Near(middle, 0x403060) || Near(middle, 0x443466)) << std::hex << middle;
}

TEST_F(MainWindowTest, HoverAndClicksDeliverCommandNumbers) {
  MainWindow& main = MainWindow::Get();
  HWND window = main.Handle();
  const TitleBarItem& game = Item(main.mLeftMenus, 1000);
  MoveToWindowPoint(window, game.mLeft + 12, game.mTop + 10);
  // The synthesised move only reaches the window when messages are processed, so the state and
  // pixels are read after pumping.
  Pump();
  EXPECT_EQ(game.mState, 1);
  EXPECT_TRUE(Near(CaptureWindow(window).At(game.mLeft + 12, game.mTop + 10).Rgb(), kMenuHover));
  Button(true);
  Button(false);
  Pump();
  // Exactly one command: the hover before it sends none, and press and release together send a
  // single one.
  ASSERT_EQ(sCommands.size(), 1u);
  EXPECT_EQ(sCommands[0].id, 1000);

  // The restore button, 1009, is left out because it has no position while the window is not
  // maximised.
  struct Case {
    _long id;
  } buttons[] = {{1007}, {1008}, {1010}};
  // The handler only records the number, so clicking close first leaves the window in place for
  // the buttons after it.
  for (const Case& c : buttons) {
    const TitleBarItem& item = Item(main.mTitleButtons, c.id);
    MoveToWindowPoint(window, item.mLeft + 10, item.mTop + 10);
    Pump();
    Button(true);
    Button(false);
    Pump();
    ASSERT_FALSE(sCommands.empty());
    EXPECT_EQ(sCommands.back().id, c.id);
  }
  // Moving off an item returns it to normal.
  MoveToWindowPoint(window, 300, 200);
  Pump();
  EXPECT_EQ(game.mState, 0);
  EXPECT_TRUE(Near(CaptureWindow(window).At(game.mLeft + 12, game.mTop + 10).Rgb(), kMenuNormal));

  // A menu-bar command reaches the handler with its text.
  ::SendMessageW(window, WM_COMMAND, 1000, 0);
  // No pumping is needed here, as SendMessageW returns only after the window has handled the
  // command.
  EXPECT_EQ(sCommands.back().id, 1000);
  EXPECT_EQ(sCommands.back().text, u"Game");
}

// The menu bar is the record's: the window's end, by Destroy or by the
// default handling of a close, leaves it whole, and DestroyMenus destroys it
// once. A window made again gets it back.
TEST_F(MainWindowTest, TheMenuBarOutlivesTheWindowAndGoesOnce) {
  MainWindow& main = MainWindow::Get();
  HMENU bar = ::GetMenu(main.Handle());
  ASSERT_NE(bar, nullptr);
  main.Destroy();
  EXPECT_TRUE(::IsMenu(bar));
  ASSERT_TRUE(main.Create(50, 50, 600, 400, u"Main window", 0x71));
  EXPECT_EQ(::GetMenu(main.Handle()), bar);
  ::SendMessageW(main.Handle(), WM_CLOSE, 0, 0);
  EXPECT_EQ(main.Handle(), nullptr);
  EXPECT_TRUE(::IsMenu(bar));
  main.DestroyMenus();
  EXPECT_FALSE(::IsMenu(bar));
}

TEST_F(MainWindowTest, MaximiseAndRestoreButtonsSwap) {
  MainWindow& main = MainWindow::Get();
  ::ShowWindow(main.Handle(), SW_MAXIMIZE);
  Pump(150);
  ::RedrawWindow(main.Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  // Both buttons have the same order, so in either state one of them holds the place and the other
  // must be kUnset. The items are looked up anew after each change of state.
  EXPECT_EQ(Item(main.mTitleButtons, 1008).mLeft, TitleBarItem::kUnset);
  EXPECT_NE(Item(main.mTitleButtons, 1009).mLeft, TitleBarItem::kUnset);
  ::ShowWindow(main.Handle(), SW_RESTORE);
  Pump(150);
  ::RedrawWindow(main.Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_NE(Item(main.mTitleButtons, 1008).mLeft, TitleBarItem::kUnset);
  EXPECT_EQ(Item(main.mTitleButtons, 1009).mLeft, TitleBarItem::kUnset);
}

TEST_F(MainWindowTest, AMissingMiddleImageTilesNothing) {
  MainWindow& main = MainWindow::Get();
  // Only the middle image is dropped, after the window has been painted once. The checks then show
  // that painting gets past the null image and still draws both ends.
  main.mTitleMiddle.reset();
  main.PaintTitleBar();
  const Picture picture = CaptureWindow(main.Handle());
  EXPECT_TRUE(Near(picture.At(30, 25).Rgb(), kTitleLeft));
  EXPECT_TRUE(Near(picture.At(590, 28).Rgb(), kTitleRight));
}

// The IM item flashes: covered by its blur image, drawn back after the
// interval, and drawn back at once when the flashing stops.
TEST_F(MainWindowTest, FlashingCoversTheItemAndStoppingUncoversIt) {
  // The colour of close_hover.png, which the script below passes as the item's blur image.
  const _dword kBlur = 0xF05050;
  Eval("_launcher:addCustomIMMenu(true, 7, 'menu_normal.png', 'menu_hover.png', 'menu_hover.png', 'IM', 'gsurl', '',"
       " 2, 'close_hover.png', 'close_hover.png')");
  MainWindow& main = MainWindow::Get();
  main.UpdateTitleBarItem(1012, u"", u"IM", 255);
  ::RedrawWindow(main.Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  Pump();
  // The script's first argument decides the group: true puts the item among the right menus, while
  // the fixture's menus pass false and land on the left.
  const TitleBarItem& item = Item(main.mRightMenus, 1012);
  ASSERT_NE(item.mLeft, TitleBarItem::kUnset);
  // Each call captures the window afresh, so the same expression can be compared after every tick.
  auto at = [&] { return CaptureWindow(main.Handle()).At(item.mLeft + 12, item.mTop + 10).Rgb(); };
  ASSERT_TRUE(Near(at(), kMenuNormal));

  main.FlashItem(1012);
  main.FlashTick();  // starts the interval
  EXPECT_TRUE(Near(at(), kMenuNormal));
  const struct {
    bool covered;
  } phases[] = {{true}, {false}, {true}};
  // A phase needs two ticks: the first, after a sleep longer than the interval, switches the
  // picture, and the second starts the next interval. The three phases end with the item covered,
  // so stopping has something to undo.
  for (const auto& phase : phases) {
    ::Sleep(520);
    main.FlashTick();
    EXPECT_TRUE(Near(at(), phase.covered ? kBlur : kMenuNormal)) << std::hex << at();
    main.FlashTick();  // the next interval starts: nothing is drawn
    EXPECT_TRUE(Near(at(), phase.covered ? kBlur : kMenuNormal));
  }
  main.FlashItem(0);
  EXPECT_TRUE(Near(at(), kMenuNormal)) << std::hex << at();
  ::Sleep(520);
  main.FlashTick();
  // Two ticks are made because a first tick may merely start an interval; if flashing were still
  // on, the item could be covered only later.
  main.FlashTick();
  EXPECT_TRUE(Near(at(), kMenuNormal));
}

// Menu-bar items show the program's bitmap, or their text when the program
// has no such bitmap; both deliver their command.
TEST_F(MainWindowTest, BitmapMenuBarItemsFallBackToTheirText) {
  MainWindow& main = MainWindow::Get();
  // The last argument asks for right justification, which the check of MFT_RIGHTJUSTIFY below
  // confirms.
  main.AddMenuBarItem(7001, 1001, u"Refresh", u"", _true);
  main.AddMenuBarItem(7999, 1003, u"Clear", u"", _false);
  HMENU bar = ::GetMenu(main.Handle());
  ASSERT_NE(bar, nullptr);
  // The fixture's "Game" item holds position 0, so the two items added here are at positions 1 and
  // 2.
  ASSERT_EQ(::GetMenuItemCount(bar), 3);
  wchar_t text[32] = {};
  MENUITEMINFOW info = {};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_FTYPE | MIIM_BITMAP | MIIM_ID;
  ASSERT_TRUE(::GetMenuItemInfoW(bar, 1, TRUE, &info));
  EXPECT_EQ(info.wID, 1001u);
  // Windows can report a bitmap item either through its type flag or through hbmpItem, so one of
  // the two is enough.
  EXPECT_TRUE((info.fType & MFT_BITMAP) != 0 || info.hbmpItem != nullptr) << std::hex << info.fType;
  EXPECT_TRUE((info.fType & MFT_RIGHTJUSTIFY) != 0);
  info.fMask = MIIM_FTYPE | MIIM_STRING | MIIM_ID;
  info.dwTypeData = text;
  // One less than the buffer, so the last zeroed element still ends the text.
  info.cch = 31;
  ASSERT_TRUE(::GetMenuItemInfoW(bar, 2, TRUE, &info));
  EXPECT_EQ(info.wID, 1003u);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text)), u"Clear");
  // Only 7001 has produced a bitmap; the item that fell back to its text must leave no entry
  // behind.
  EXPECT_EQ(main.mMenuBitmaps.size(), 1u);

  ::SendMessageW(main.Handle(), WM_COMMAND, 1001, 0);
  ::SendMessageW(main.Handle(), WM_COMMAND, 1003, 0);
  ASSERT_EQ(sCommands.size(), 2u);
  EXPECT_EQ(sCommands[0].text, u"Refresh");
  EXPECT_EQ(sCommands[1].text, u"Clear");

  // Called on a live window, this has to detach the bar and release the bitmaps. The fixture's
  // destructor calls it again, so a second call with nothing left must also work.
  main.DestroyMenus();
  EXPECT_EQ(::GetMenu(main.Handle()), nullptr);
  EXPECT_TRUE(main.mMenuBitmaps.empty());
}

// Many hover changes and title-bar paints leave the process's GDI and USER
// object counts where they were.
TEST_F(MainWindowTest, HoverChangesLeakNoObjects) {
  MainWindow& main = MainWindow::Get();
  Eval("_launcher:newFrameWin(1, 'f', 100, 100, 200, 100, 0)"
       "_launcher:setBackground('frame_bg.png', 1)"
       "_launcher:addUserButton(10, 10, 80, 30, 'btn_normal.png', 'btn_hover.png', 'btn_pressed.png', 1, 1)");
  FrameWindow* frame = FrameWindow::Find(1);
  ASSERT_NE(frame, nullptr);
  const TitleBarItem& game = Item(main.mLeftMenus, 1000);
  const POINT on = {game.mLeft + 5, game.mTop + 5};
  const POINT off = {300, 200};
  // Even steps hover and odd steps return to normal, so an even count ends in the normal state.
  // Both measurements are thus taken in the same state. The tracking function is called directly,
  // without real mouse input, and every tenth step repaints the title bar.
  auto changes = [&](int count) {
    for (int i = 0; i < count; ++i) {
      main.TrackTitleBarItems(WM_NCMOUSEMOVE, i % 2 == 0 ? on : off);
      FrameButton& button = frame->Buttons()[0];
      button.mState = i % 2 == 0 ? FrameButton::kHover : FrameButton::kNormal;
      frame->RedrawButton(button);
      if (i % 10 == 0) main.PaintTitleBar();
    }
  };
  // A short run first, so that objects created on first use and then kept are already in the
  // baseline.
  changes(10);
  const DWORD gdi = GdiObjectCount();
  const DWORD user = UserObjectCount();
  ASSERT_GT(gdi, 0u);
  ASSERT_GT(user, 0u);
  // The counts see a single object more.
  HBRUSH brush = ::CreateSolidBrush(RGB(1, 2, 3));
  HMENU menu = ::CreateMenu();
  // The brush is a GDI object and the menu a USER object, so each counter is proved with its own
  // kind. Both are freed again before the long run, which restores the baseline.
  EXPECT_EQ(GdiObjectCount(), gdi + 1);
  EXPECT_EQ(UserObjectCount(), user + 1);
  ::DeleteObject(brush);
  ::DestroyMenu(menu);
  changes(1000);
  // One object lost per step would raise a count by 1000, so the comparison is exact and allows no
  // slack.
  EXPECT_EQ(GdiObjectCount(), gdi);
  EXPECT_EQ(UserObjectCount(), user);
}

}  // namespace

namespace {

bool Shown(HWND window) { return ::IsWindowVisible(window) != FALSE; }

// Presses the keys in the given order and releases them in reverse, as a hand would. Ctrl, Alt, F9
// gives six events: three down, then F9, Alt and Ctrl up. They go out in one SendInput call, so no
// other input can come between them.
void PressKeys(std::initializer_list<WORD> keys) {
  std::vector<INPUT> inputs;
  for (WORD key : keys) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    inputs.push_back(input);
  }
  for (auto key = keys.end(); key != keys.begin();) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = *--key;
    input.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(input);
  }
  ::SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
}

// The tray icon's callback and the boss key reach the launcher's handler.
class LauncherToggleTest : public MainWindowTest {
 protected:
  // The base constructor has already created the main window. Frame 2 is shown as a second window,
  // so that the boss key has more than the main window to hide.
  LauncherToggleTest() {
    MainWindow::Get().mHook = [](const WindowMessage& message, _long&) { return HandleTrayAndBossKey(message); };
    Eval("_launcher:newFrameWin(2, 'boss', 10, 10, 200, 100, 1)");
    ::ShowWindow(FrameWindow::Find(2)->Handle(), SW_SHOW);
  }
  // Runs before the base destructor, while the main window's handle is still valid. The result of
  // Remove is ignored because a test may already have taken the icon away.
  ~LauncherToggleTest() override {
    RegisterBossKey(MainWindow::Get().Handle(), 0);
    TrayIcon::Remove(MainWindow::Get().Handle());
    MainWindow::Get().mHook = nullptr;
  }
};

TEST_F(LauncherToggleTest, TrayLeftButtonTogglesTheMainWindowAndOtherButtonsDoNothing) {
  HWND main = MainWindow::Get().Handle();
  ASSERT_TRUE(TrayIcon::Add(main, u"demo"));
  struct Case {
    LPARAM mouse;
    // The window starts visible. The right button leaves it so, the left hides it, a move leaves
    // it hidden and the left shows it again, so an ignored message is tried in both states.
    bool shown;
  } cases[] = {{WM_RBUTTONDOWN, true}, {WM_LBUTTONDOWN, false}, {WM_MOUSEMOVE, false}, {WM_LBUTTONDOWN, true}};
  for (const Case& c : cases) {
    // What the shell sends for icon 0.
    ::PostMessageW(main, _WM_TRAY_ICON, 0, c.mouse);
    Pump();
    EXPECT_EQ(Shown(main), c.shown) << c.mouse;
  }
  // Hiding took the other frames with it; the tray icon stayed.
  EXPECT_TRUE(TrayIcon::Remove(main));
}

// Holding the boss key repeats its key-down: the launcher hides once and
// comes back only with the next press.
TEST_F(LauncherToggleTest, HoldingTheBossKeyTogglesOnce) {
  HWND main = MainWindow::Get().Handle();
  ASSERT_TRUE(RegisterBossKey(main, 0x0600 | VK_F9));
  auto send = [](std::initializer_list<std::pair<WORD, DWORD>> keys) {
    std::vector<INPUT> inputs;
    for (const auto& key : keys) {
      INPUT input = {};
      input.type = INPUT_KEYBOARD;
      input.ki.wVk = key.first;
      input.ki.dwFlags = key.second;
      inputs.push_back(input);
    }
    ::SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
  };
  send({{VK_CONTROL, 0}, {VK_MENU, 0}, {VK_F9, 0}});
  Pump(200);
  EXPECT_FALSE(Shown(main));
  // The key's auto-repeat while it is held.
  for (int i = 0; i < 4; ++i) {
    send({{VK_F9, 0}});
    Pump(100);
    EXPECT_FALSE(Shown(main)) << "repeat " << i;
  }
  send({{VK_F9, KEYEVENTF_KEYUP}, {VK_MENU, KEYEVENTF_KEYUP}, {VK_CONTROL, KEYEVENTF_KEYUP}});
  Pump(200);
  EXPECT_FALSE(Shown(main));
  PressKeys({VK_CONTROL, VK_MENU, VK_F9});
  Pump(200);
  EXPECT_TRUE(Shown(main));
}

// The key value is 0x0678: the high byte 6 joins HOTKEYF_CONTROL (2) and HOTKEYF_ALT (4), and the
// low byte 0x78 is VK_F9. TrayIcon::Remove doubles as a probe, since its result tells whether the
// icon was there.
TEST_F(LauncherToggleTest, BossKeyHidesEverythingAndBringsTheMainWindowBack) {
  HWND main = MainWindow::Get().Handle();
  ASSERT_TRUE(TrayIcon::Add(main, u"demo"));
  // Ctrl+Alt+F9 in the hot-key box's format.
  ASSERT_TRUE(RegisterBossKey(main, 0x0600 | VK_F9));
  PressKeys({VK_CONTROL, VK_MENU, VK_F9});
  Pump(200);
  EXPECT_FALSE(Shown(main));
  EXPECT_FALSE(Shown(FrameWindow::Find(2)->Handle()));
  // The tray icon went with it.
  EXPECT_FALSE(TrayIcon::Remove(main));
  PressKeys({VK_CONTROL, VK_MENU, VK_F9});
  Pump(200);
  EXPECT_TRUE(Shown(main));
  // Success here means that the second key press added the icon again.
  EXPECT_TRUE(TrayIcon::Remove(main));
  // While the launcher window shows, neither toggles.
  Eval("_launcher:newFrameWin(0, 'launcher', 0, 0, 100, 100, 1)");
  ::ShowWindow(FrameWindow::Find(0)->Handle(), SW_SHOW);
  PressKeys({VK_CONTROL, VK_MENU, VK_F9});
  Pump(200);
  // The previous press left the main window visible, so a toggle would have hidden it.
  EXPECT_TRUE(Shown(main));
}

}  // namespace
