// Frame windows built by script: what they show (background, button
// states, label, progress bar) read from the window itself, and what
// synthesised mouse input does (button states, clicks, dragging).

#include "ui/frame/FrameWindow.h"

#include <gtest/gtest.h>

#include "script/launcher/OrvexLauncherButton.h"
#include "ui/controls/GdiHandles.h"
#include "ui/frame/win32/FrameWindowTestSupport.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

const _dword kBackground = 0x203060;
const _dword kButtonNormal = 0x20A040;
const _dword kButtonHover = 0xE0C020;
const _dword kButtonPressed = 0xC03030;
const _dword kBarFull = 0xF08010;
const _dword kBarEmpty = 0x505050;

// Frame 1 at (100, 100), 400 x 300, of the kind, dressed by the script.
std::string BuildScript(int kind) {
  return "clicks = 0\n"
         "_launcher:newFrameWin(1, 'demo', 100, 100, 400, 300, " +
         std::to_string(kind) +
         ")\n"
         "_launcher:setBackground('frame_bg.png', 1)\n"
         "local b = _launcher:addUserButton(40, 100, 80, 30, 'btn_normal.png', 'btn_hover.png', "
         "'btn_pressed.png', 1, 1)\n"
         "b.onClick = function() clicks = clicks + 1 end\n"
         "_launcher:addLabel(0, 20, 40, 300, 40, 'Hello frame', '', 0xFFFFFF, 24, 0, 1)\n"
         "_launcher:addProgressBar(0, 20, 200, 200, 16, '', 0xFFFFFF, 12, 2, 'bar_full.png', 'bar_empty.png', 1)\n";
}

class ScriptBuiltFrame : public FrameWindowTest, public ::testing::WithParamInterface<int> {
 protected:
  FrameWindow& Show() {
    Eval(BuildScript(GetParam()));
    FrameWindow* frame = FrameWindow::Find(1);
    EXPECT_NE(frame, nullptr);
    frame->ProgressBars()[0].mFraction = 0.5f;
    ::ShowWindow(frame->Handle(), SW_SHOW);
    ::SetForegroundWindow(frame->Handle());
    frame->Repaint();
    Pump(100);
    return *frame;
  }
};

TEST_P(ScriptBuiltFrame, ShowsBackgroundButtonLabelAndProgress) {
  FrameWindow& frame = Show();
  EXPECT_TRUE(Near(At(frame, 200, 150).Rgb(), kBackground));
  EXPECT_TRUE(Near(At(frame, 80, 115).Rgb(), kButtonNormal));
  // Half the bar is filled; the percentage sits at the far end.
  EXPECT_TRUE(Near(At(frame, 30, 208).Rgb(), kBarFull));
  EXPECT_TRUE(Near(At(frame, 110, 208).Rgb(), kBarFull));
  EXPECT_TRUE(Near(At(frame, 130, 208).Rgb(), kBarEmpty));
  // The label's text is drawn in its colour inside its rectangle.
  const Picture picture = Capture(frame);
  int light = 0;
  for (int y = 40; y < 80; ++y) {
    for (int x = 20; x < 320; ++x) light += Near(picture.At(x, y).Rgb(), 0xFFFFFF, 60) ? 1 : 0;
  }
  EXPECT_GT(light, 20);
  if (frame.Kind() == FrameWindow::kLayered) {
    // The background's transparent corners are holes in the window.
    EXPECT_EQ(At(frame, 3, 3).Alpha(), 0u);
    EXPECT_EQ(At(frame, 200, 150).Alpha(), 255u);
    EXPECT_NE(::GetWindowLongPtrW(frame.Handle(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  }
}

TEST_P(ScriptBuiltFrame, MouseDrivesButtonStatesAndClicksOnce) {
  FrameWindow& frame = Show();
  MoveTo(frame, 80, 115);
  Pump();
  EXPECT_EQ(frame.Buttons()[0].mState, FrameButton::kHover);
  EXPECT_TRUE(Near(At(frame, 80, 115).Rgb(), kButtonHover));
  Button(true);
  Pump();
  EXPECT_EQ(frame.Buttons()[0].mState, FrameButton::kPressed);
  EXPECT_TRUE(Near(At(frame, 80, 115).Rgb(), kButtonPressed));
  EXPECT_EQ(Number("return clicks"), 0);
  FrameWindow::sClickHandler = [](_long kind, OrvexLauncherButton* owner, FrameWindow&) {
    if (kind == FrameButton::kUser && owner != nullptr) owner->Click();
  };
  Button(false);
  Pump();
  EXPECT_EQ(Number("return clicks"), 1);
  EXPECT_TRUE(Near(At(frame, 80, 115).Rgb(), kButtonHover));
  // Off the button it returns to normal.
  MoveTo(frame, 250, 150);
  Pump();
  EXPECT_EQ(frame.Buttons()[0].mState, FrameButton::kNormal);
  EXPECT_TRUE(Near(At(frame, 80, 115).Rgb(), kButtonNormal));
}

TEST_P(ScriptBuiltFrame, DraggingOffTheButtonsMovesTheWindow) {
  FrameWindow& frame = Show();
  RECT before;
  ::GetWindowRect(frame.Handle(), &before);
  // The system's move loop is modal: the input comes from another thread
  // while this one pumps.
  std::thread mouse([&] {
    MoveToScreen(before.left + 250, before.top + 150);
    ::Sleep(100);
    Button(true);
    ::Sleep(100);
    for (int step = 1; step <= 10; ++step) {
      MoveToScreen(before.left + 250 + step * 5, before.top + 150 + step * 3);
      ::Sleep(30);
    }
    Button(false);
  });
  const DWORD end = ::GetTickCount() + 1500;
  while (LONG(::GetTickCount() - end) < 0) Pump(20);
  mouse.join();
  Pump();
  RECT after;
  ::GetWindowRect(frame.Handle(), &after);
  EXPECT_EQ(after.left - before.left, 50);
  EXPECT_EQ(after.top - before.top, 30);
}

INSTANTIATE_TEST_SUITE_P(LayeredAndPlain, ScriptBuiltFrame, ::testing::Values(0, 1));

// A hidden layered frame draws nothing however often the script changes it;
// its picture is drawn and pushed as it shows, by ShowWindow or by a
// position change, and again after changes made while it was hidden.
class HiddenLayeredFrame : public FrameWindowTest, public ::testing::WithParamInterface<bool> {
 protected:
  void ShowIt(FrameWindow& frame) {
    if (GetParam()) {
      ::ShowWindow(frame.Handle(), SW_SHOWNOACTIVATE);
    } else {
      ::SetWindowPos(frame.Handle(), nullptr, 0, 0, 0, 0,
                     SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Pump(50);
  }
};

TEST_P(HiddenLayeredFrame, DrawsAsItShows) {
  Eval(BuildScript(FrameWindow::kLayered) + "_launcher:resize(120, 120, 400, 300, 1)\n");
  FrameWindow* frame = FrameWindow::Find(1);
  ASSERT_NE(frame, nullptr);
  frame->Repaint();
  EXPECT_EQ(frame->Surface().Width(), 0) << "a hidden window was drawn";

  ShowIt(*frame);
  EXPECT_NE(::GetWindowLongPtrW(frame->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  ASSERT_EQ(frame->Surface().Width(), 400);
  EXPECT_TRUE(Near(frame->Surface().Pixel(200, 150) & 0xFFFFFF, kBackground));
  EXPECT_TRUE(Near(frame->Surface().Pixel(130, 208) & 0xFFFFFF, kBarEmpty));

  // Changed while hidden: the old picture stays until it shows again.
  ::ShowWindow(frame->Handle(), SW_HIDE);
  frame->ProgressBars()[0].mFraction = 1.0f;
  frame->RedrawProgressBar(frame->ProgressBars()[0]);
  EXPECT_TRUE(Near(frame->Surface().Pixel(130, 208) & 0xFFFFFF, kBarEmpty));
  ShowIt(*frame);
  EXPECT_TRUE(Near(frame->Surface().Pixel(130, 208) & 0xFFFFFF, kBarFull));
}

// Drawn ahead while hidden, the picture is what shows, unless the frame
// changed or was resized before it showed.
TEST_P(HiddenLayeredFrame, APictureDrawnAheadShowsOnlyWhileCurrent) {
  Eval(BuildScript(FrameWindow::kLayered) + "_launcher:resize(120, 120, 400, 300, 1)\n");
  FrameWindow* frame = FrameWindow::Find(1);
  ASSERT_NE(frame, nullptr);
  frame->Repaint();
  frame->RenderAhead();
  EXPECT_FALSE(::IsWindowVisible(frame->Handle()));
  ASSERT_EQ(frame->Surface().Width(), 400);
  EXPECT_TRUE(Near(frame->Surface().Pixel(130, 208) & 0xFFFFFF, kBarEmpty));

  frame->ProgressBars()[0].mFraction = 1.0f;
  frame->RedrawProgressBar(frame->ProgressBars()[0]);
  ShowIt(*frame);
  EXPECT_TRUE(Near(frame->Surface().Pixel(130, 208) & 0xFFFFFF, kBarFull));

  ::ShowWindow(frame->Handle(), SW_HIDE);
  frame->Repaint();
  frame->RenderAhead();
  ::SetWindowPos(frame->Handle(), nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowIt(*frame);
  EXPECT_EQ(frame->Surface().Width(), 300);
  EXPECT_EQ(frame->Surface().Height(), 200);
}

INSTANTIATE_TEST_SUITE_P(ShowWindowAndPosition, HiddenLayeredFrame, ::testing::Bool());

using FrameWindowScript = FrameWindowTest;

TEST_F(FrameWindowScript, IdsOutsideTheTableOrTakenAreRefused) {
  Eval("_launcher:newFrameWin(2, 'first', 0, 0, 100, 100, 1)");
  FrameWindow* first = FrameWindow::Find(2);
  ASSERT_NE(first, nullptr);
  Eval("_launcher:newFrameWin(2, 'second', 0, 0, 200, 200, 0)");
  EXPECT_EQ(FrameWindow::Find(2), first);
  EXPECT_EQ(first->Kind(), FrameWindow::kPopup);
  Eval("_launcher:newFrameWin(7, 'seventh', 0, 0, 100, 100, 1)");
  for (_long id : {0, 1, 3, 4, 5, 6}) EXPECT_EQ(FrameWindow::Find(id), nullptr) << id;
  // Buttons of a frame that is not there: nil and nothing added.
  EXPECT_TRUE(Truth("return _launcher:addUserButton(0, 0, 10, 10, 'btn_normal.png', '', '', 0, 5) == nil"));
  EXPECT_TRUE(Truth("return _launcher:addUserButton(0, 0, 10, 10, 'btn_normal.png', '', '', 0, 2) ~= nil"));
  EXPECT_EQ(first->Buttons().size(), 1u);
}

TEST_F(FrameWindowScript, MissingImagesGiveNoImageButTheButtonStillCounts) {
  Eval("_launcher:newFrameWin(3, 't', 0, 0, 100, 100, 1)"
       "_launcher:setBackground('no-such.png', 3)"
       "_launcher:addCloseButton(10, 10, 20, 20, 'CLOSE_NORMAL.PNG', 'missing.png', '', 3)");
  FrameWindow* frame = FrameWindow::Find(3);
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(frame->Buttons().size(), 1u);
  const FrameButton& button = frame->Buttons()[0];
  EXPECT_EQ(button.mKind, FrameButton::kClose);
  // Names match without regard to case; missing state images fall back.
  ASSERT_NE(button.mImageNormal, nullptr);
  EXPECT_EQ(button.mImageHover, nullptr);
  FrameButton probe;
  probe.mRect = {10, 10, 30, 30};
  struct Case {
    POINT point;
    bool inside;
  } cases[] = {{{20, 20}, true}, {{10, 20}, false}, {{30, 20}, false}, {{20, 10}, false}, {{20, 30}, false},
               {{11, 11}, true}, {{29, 29}, true}};
  for (const Case& c : cases) EXPECT_EQ(probe.Contains(c.point), c.inside) << c.point.x << "," << c.point.y;
}

// A background of the window's size is its picture as it is; one of another
// size is stretched over the window, transparent corners and all.
TEST_F(FrameWindowScript, BackgroundFillsTheWindowAtAnySize) {
  const struct {
    _long width, height;
  } sizes[] = {{400, 300}, {200, 150}, {600, 450}};
  for (const auto& size : sizes) {
    Eval("_launcher:newFrameWin(3, 'sized', 0, 0, " + std::to_string(size.width) + ", " +
         std::to_string(size.height) + ", 0) _launcher:setBackground('frame_bg.png', 3)");
    FrameWindow* frame = FrameWindow::Find(3);
    ASSERT_NE(frame, nullptr);
    frame->Render();
    ASSERT_EQ(frame->Surface().Width(), size.width);
    const _dword centre = frame->Surface().Pixel(size.width / 2, size.height / 2);
    EXPECT_TRUE(Near(centre & 0xFFFFFF, kBackground)) << size.width;
    EXPECT_EQ(centre >> 24, 255u) << size.width;
    EXPECT_EQ(frame->Surface().Pixel(1, 1) >> 24, 0u) << size.width;
    EXPECT_EQ(frame->Surface().Pixel(size.width - 2, size.height - 2) >> 24, 0u) << size.width;
    delete frame;
  }
}

// A region resource shapes the frame and makes it a plain popup; a missing
// resource or frame changes nothing.
TEST_F(FrameWindowScript, RegionShapesTheFrameAsAPlainPopup) {
  Eval("_launcher:newFrameWin(2, 'shaped', 0, 0, 200, 200, 0)");
  FrameWindow* frame = FrameWindow::Find(2);
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(frame->Kind(), FrameWindow::kLayered);
  HWND window = frame->Handle();
  UniqueRegion shape(::CreateRectRgn(0, 0, 0, 0));
  Eval("_launcher:setupRegion('no-such.bin', 2) _launcher:setupRegion('region.bin', 5)");
  EXPECT_EQ(frame->Kind(), FrameWindow::kLayered);
  EXPECT_EQ(::GetWindowRgn(window, shape.Get()), ERROR);

  Eval("_launcher:setupRegion('region.bin', 2)");
  EXPECT_EQ(frame->Kind(), FrameWindow::kPopup);
  EXPECT_EQ(::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  ASSERT_NE(::GetWindowRgn(window, shape.Get()), ERROR);
  const struct {
    int x, y;
    bool inside;
  } cases[] = {{150, 50, true}, {50, 150, true}, {150, 150, false}, {199, 99, true}, {100, 100, false}};
  for (const auto& c : cases) EXPECT_EQ(::PtInRegion(shape.Get(), c.x, c.y) != FALSE, c.inside) << c.x << "," << c.y;
}

}  // namespace
