// The controls of frame windows as the script adds them and the launcher
// looks them up: labels, progress bars, check boxes, drop-down lists and
// hot-key boxes.

#include "ui/frame/FrameControls.h"

#include <gtest/gtest.h>

#include "ui/frame/win32/FrameWindowTestSupport.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

// Builds one frame through the script interface, then drives its controls through the lookup
// functions and checks the control objects, the drawn pixels or the child windows. Build must come
// first in a test, as it makes frame 2 and shows it; the reference it returns holds until the
// frame is destroyed.
class FrameControlsTest : public FrameWindowTest {
 protected:
  // Kind 0 gives a layered frame, 1 a plain popup. Both labels share id 0, and the bar with id 1
  // is added before the one with id 0, so a lookup by id can be told from one by position.
  FrameWindow& Build(int kind) {
    Eval("_launcher:newFrameWin(2, 'controls', 100, 100, 300, 200, " + std::to_string(kind) +
         ")\n"
         "_launcher:setBackground('frame_bg.png', 2)\n"
         "_launcher:addLabel(0, 10, 40, 200, 20, 'first', '', 0xFFFFFF, 16, 0, 2)\n"
         "_launcher:addLabel(0, 10, 60, 200, 20, 'second', '', 0xFFFFFF, 16, 0, 2)\n"
         "_launcher:addProgressBar(1, 10, 100, 200, 16, '', 0xFFFFFF, 12, 2, 'bar_full.png', 'bar_empty.png', 2)\n"
         "_launcher:addProgressBar(0, 10, 130, 200, 16, '', 0xFFFFFF, 12, 2, 'bar_full.png', 'bar_empty.png', 2)\n"
         "_launcher:addCheckBox(0, 220, 40, 20, 20, 2)\n"
         "_launcher:addHotkeyBox(0, 10, 160, 150, 24, 'Tahoma', 0, 14, 0xFFFFFF, 2)\n"
         "_launcher:addComboBox(0, 170, 160, 120, 24, 'Tahoma', 0, 14, 0xFFFFFF, 2)\n");
    FrameWindow* frame = FrameWindow::Find(2);
    EXPECT_NE(frame, nullptr);
    ::ShowWindow(frame->Handle(), SW_SHOW);
    frame->Repaint();
    Pump();
    return *frame;
  }
};

TEST(ProgressBarControl, PercentTakesThreePlacesAndASign) {
  // 0.95f is stored slightly below 0.95, so cutting off an unrounded product would give 94 instead
  // of 95. 0.004 is 0.4 percent and shows as 0.
  struct Case {
    float fraction;
    std::u16string text;
  } cases[] = {{0.95f, u" 95%"}, {0.0f, u"  0%"}, {1.0f, u"100%"}, {0.5f, u" 50%"}, {0.004f, u"  0%"}};
  for (const Case& c : cases) {
    ProgressBarControl bar;
    bar.mFraction = c.fraction;
    EXPECT_EQ(std::u16string(bar.PercentText().Str()), c.text) << c.fraction;
  }
}

TEST_F(FrameControlsTest, LookupsActOnTheFirstControlWithTheId) {
  FrameWindow& frame = Build(1);
  SetLabelText(frame, 0, u"changed");
  EXPECT_EQ(std::u16string(frame.Labels()[0].mText.Str()), u"changed");
  EXPECT_EQ(std::u16string(frame.Labels()[1].mText.Str()), u"second");
  SetLabelText(frame, 5, u"nowhere");

  // The bar with id 0 is the second one; the first (id 1) is left alone.
  SetProgress(frame, 0.5f);
  EXPECT_EQ(frame.ProgressBars()[0].mFraction, 0.0f);
  EXPECT_EQ(frame.ProgressBars()[1].mFraction, 0.5f);

  EXPECT_FALSE(IsTicked(frame, 0));
  SetTicked(frame, _true);
  EXPECT_TRUE(IsTicked(frame, 0));
  EXPECT_FALSE(IsTicked(frame, 1));

  SetHotkey(frame, 0x0678);
  EXPECT_EQ(GetHotkey(frame, 0), 0x0678u);
  EXPECT_EQ(GetHotkey(frame, 1), 0u);

  ComboBoxControl* combo = FindComboBox(frame, 0);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(FindComboBox(frame, 1), nullptr);
  EXPECT_EQ(combo->AddItem(u"server one"), 0);
  EXPECT_EQ(combo->AddItem(u"server two"), 1);
  // The cases run in order on one list of two items, so a refused index must keep the earlier
  // choice: after 1 is taken, -1 and 2 leave 1; after 0 is taken, 100 leaves 0.
  struct Case {
    _long index;
    bool taken;
    _long selected;
  } cases[] = {{1, true, 1}, {-1, false, 1}, {2, false, 1}, {0, true, 0}, {100, false, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(combo->Select(c.index), c.taken) << c.index;
    EXPECT_EQ(combo->Selected(), c.selected) << c.index;
  }
}

TEST_F(FrameControlsTest, SetProgressShowsAtOnce) {
  for (int kind : {0, 1}) {
    FrameWindow& frame = Build(kind);
    SetProgress(frame, 0.25f);
    // No messages are pumped after SetProgress: for the layered frame the capture reads the
    // surface as it stands, so the bar must already be redrawn.
    const Picture picture = Capture(frame);
    // 200 pixels wide: the first 50 are filled.
    EXPECT_TRUE(Near(picture.At(10 + 40, 134).Rgb(), 0xF08010)) << kind;
    EXPECT_TRUE(Near(picture.At(10 + 60, 134).Rgb(), 0x505050)) << kind;
    // Frees id 2 for the next round, as a frame under a taken id is refused.
    FrameWindow::DestroyAll();
  }
}

TEST_F(FrameControlsTest, ControlsAreChildWindowsOfTheFrame) {
  FrameWindow& frame = Build(1);
  struct Case {
    HWND window;
    const wchar_t* className;
    const wchar_t* text;
  } cases[] = {{frame.CheckBoxes()[0].mControl.Get(), L"Button", L"ORVEXCHECKBOX"},
               {frame.ComboBoxes()[0].mControl.Get(), L"ComboBox", L"ORVEXCOMBOBOX"},
               {frame.HotkeyBoxes()[0].mControl.Get(), L"msctls_hotkey32", L"ORVEXHOTKEYBOX"}};
  for (const Case& c : cases) {
    ASSERT_NE(c.window, nullptr) << c.className;
    wchar_t name[64];
    ::GetClassNameW(c.window, name, 64);
    EXPECT_EQ(_wcsicmp(name, c.className), 0) << c.className;
    EXPECT_EQ(::GetParent(c.window), frame.Handle());
    // A child counts as visible only while its parent is too, so this relies on Build having shown
    // the frame.
    EXPECT_TRUE(::IsWindowVisible(c.window));
  }
}

}  // namespace
