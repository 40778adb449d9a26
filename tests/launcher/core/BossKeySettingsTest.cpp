#include "launcher/core/BossKeySettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/common/LogCapture.h"
#include "launcher/core/LauncherState.h"
#include "launcher/core/StartupFixture.h"

using namespace Orvex;
using Orvex::Testing::StartupFixture;

namespace {

// Puts the two boss-key fields of the process's state back.
class KeepBossKey {
 public:
  // Declare it before changing the fields: the values are captured here and written back even when
  // an ASSERT leaves the test early.
  KeepBossKey() : mKey(LauncherState::Get().mBossKey), mEnabled(LauncherState::Get().mBossKeyEnabled) {}
  ~KeepBossKey() {
    LauncherState::Get().mBossKey = mKey;
    LauncherState::Get().mBossKeyEnabled = mEnabled;
  }

 private:
  _long mKey;
  _bool mEnabled;
};

}  // namespace

TEST(BossKeySettings, EightLittleEndianBytes) {
  StartupFixture fx;
  fx.StartIn("data");
  KeepBossKey keep;
  Orvex::Testing::LogCapture log;
  LauncherState& state = LauncherState::Get();
  struct Case {
    std::string bytes;
    bool loads;
    _long key;
    bool enabled;
  } cases[] = {
      {std::string("\x41\x03\x00\x00\x01\x00\x00\x00", 8), true, 0x0341, true},
      {std::string("\x41\x03\x00\x00\x00\x00\x00\x00", 8), true, 0x0341, false},
      {std::string("\x42\x02\x00\x00\x00\x01\x00\x00", 8), true, 0x0242, true},  // any non-zero switch
      {std::string("\x43\x04\x00\x00\x01\x00\x00\x00trailing", 16), true, 0x0443, true},
      {std::string("\x44\x05\x00\x00\x01\x00\x00", 7), false, 7, false},  // short: ignored
      {"", false, 7, false},
      // A damaged file: the key keeps its two bytes; a bare key is no key,
      // and with the switch on it is refused and the boss key stays off.
      {std::string("\x41\x03\xEE\xFF\x01\x00\x00\x00", 8), true, 0x0341, true},
      {std::string("\x41\x00\x00\x00\x00\x00\x00\x00", 8), true, 0, false},
      {std::string("\x41\x08\x00\x00\x01\x00\x00\x00", 8), false, 0, false},  // extended flag only
      {std::string("\x41\x00\x03\x00\x01\x00\x00\x00", 8), false, 0, false},  // modifiers past the second byte
  };
  for (const Case& c : cases) {
    fx.dir.Put("data/mcconfig.ini", c.bytes);
    state.mBossKey = 7;
    state.mBossKeyEnabled = false;
    EXPECT_EQ(c.loads, LoadBossKeySettings(state)) << c.bytes.size();
    EXPECT_EQ(c.key, state.mBossKey);
    EXPECT_EQ(c.enabled, state.mBossKeyEnabled);
  }
  for (const char16_t* key : {u"0x841", u"0x41"}) {
    EXPECT_EQ(log.trace.Count(u"[MC] Boss key " + std::u16string(key) +
                              u" of mcconfig.ini has no Ctrl, Alt or Shift: the boss key stays off"),
              1u);
  }
  std::filesystem::remove(fx.dir.Native("data/mcconfig.ini"));
  state.mBossKey = 7;
  EXPECT_FALSE(LoadBossKeySettings(state));
  EXPECT_EQ(7, state.mBossKey);
}

// Saving replaces whatever was there by exactly the eight bytes.
TEST(BossKeySettings, SaveWritesExactlyEightBytes) {
  StartupFixture fx;
  fx.StartIn("data");
  KeepBossKey keep;
  LauncherState& state = LauncherState::Get();
  fx.dir.Put("data/mcconfig.ini", "an old, longer and broken file");
  state.mBossKey = 0x0641;
  state.mBossKeyEnabled = true;
  ASSERT_TRUE(SaveBossKeySettings(state));
  EXPECT_EQ(std::string("\x41\x06\x00\x00\x01\x00\x00\x00", 8), fx.dir.Get("data/mcconfig.ini"));
  // Cleared so that the values checked below can only come from the file.
  state.mBossKey = 0;
  state.mBossKeyEnabled = false;
  ASSERT_TRUE(LoadBossKeySettings(state));
  EXPECT_EQ(0x0641, state.mBossKey);
  EXPECT_TRUE(state.mBossKeyEnabled);
}
