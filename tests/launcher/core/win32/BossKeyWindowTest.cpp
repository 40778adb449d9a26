// The boss-key settings window: opened with the stored settings, stored
// from its check box and hot-key box into mcconfig.ini.

#include "launcher/core/win32/BossKeyWindow.h"

#include <gtest/gtest.h>

#include "launcher/core/StartupFixture.h"
#include "ui/frame/FrameControls.h"
#include "ui/frame/win32/FrameWindowTestSupport.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

// Builds frame window 2 with one check box and one hot-key box through the script interface, in a
// fixture whose data directory is current. The boss-key fields belong to the process-wide state,
// so the destructor resets them for later tests.
class BossKeyWindowTest : public FrameWindowTest {
 protected:
  BossKeyWindowTest() {
    fx.StartIn("data");
    Eval("_launcher:newFrameWin(2, 'boss', 10, 10, 300, 100, 1)\n"
         "_launcher:addCheckBox(0, 10, 10, 20, 20, 2)\n"
         "_launcher:addHotkeyBox(0, 40, 10, 150, 24, '', 0, 14, 0, 2)\n");
    window = FrameWindow::Find(2);
    ::ShowWindow(window->Handle(), SW_SHOW);
  }
  ~BossKeyWindowTest() override {
    LauncherState::Get().mBossKey = 0;
    LauncherState::Get().mBossKeyEnabled = _false;
  }

  StartupFixture fx;
  FrameWindow* window = nullptr;
};

TEST_F(BossKeyWindowTest, OpensWithTheSettingsOrCtrlAlone) {
  struct Case {
    _long key;
    _bool enabled;
    // With no key stored the box shows 0x200, the Ctrl modifier without a key; 0x0641 and 0x0378
    // are shown unchanged, whether the switch is on or off.
    _dword shown;
  } cases[] = {{0, _false, 0x200}, {0x0641, _true, 0x0641}, {0x0378, _false, 0x0378}};
  for (const Case& c : cases) {
    LauncherState::Get().mBossKey = c.key;
    LauncherState::Get().mBossKeyEnabled = c.enabled;
    OpenBossKeySettings(*window);
    EXPECT_EQ(GetHotkey(*window, 0), c.shown);
    EXPECT_EQ(IsTicked(*window, 0), c.enabled);
  }
}

TEST_F(BossKeyWindowTest, StoresAKeyWithAModifierAndRefusesOneWithout) {
  LauncherState& state = LauncherState::Get();
  struct Case {
    // Modifiers sit in the byte above the key: 0x0078 has none and is refused while ticked, 0x0678
    // is stored as it is, and unticked 0x0078 is accepted but stored as zero.
    _dword key;
    _bool ticked;
    BossKeyStore result;
    _long stored;
    std::string file;
  } cases[] = {
      {0x0078, _true, BossKeyStore::kRefused, 0, ""},  // F9 alone while on
      {0x0678, _true, BossKeyStore::kStored, 0x0678, std::string("\x78\x06\x00\x00\x01\x00\x00\x00", 8)},
      {0x0078, _false, BossKeyStore::kStored, 0, std::string("\x00\x00\x00\x00\x00\x00\x00\x00", 8)},
  };
  for (const Case& c : cases) {
    // The same file as data/mcconfig.ini below, since data is current. Without the removal a
    // refused case could find an earlier file instead of the empty text it expects.
    std::remove("mcconfig.ini");
    state.mBossKey = 0;
    SetHotkey(*window, c.key);
    SetTicked(*window, c.ticked);
    ::ShowWindow(window->Handle(), SW_SHOW);
    EXPECT_EQ(StoreBossKeySettings(*window), c.result) << c.key;
    EXPECT_EQ(state.mBossKey, c.stored);
    EXPECT_EQ(fx.dir.Get("data/mcconfig.ini"), c.file);
    // Stored settings close the window; a refusal keeps it open.
    EXPECT_EQ(::IsWindowVisible(window->Handle()) != FALSE, c.result == BossKeyStore::kRefused);
  }
}

}  // namespace
