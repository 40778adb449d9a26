// The `_launcher` object: constants, properties with their argument kinds
// and defaults, methods, calling conventions and the log functions.

#include "script/launcher/OrvexLauncher.h"

#include <gtest/gtest.h>

#include "engine/platform/Clock.h"
#include "script/launcher/LauncherScriptTestSupport.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

class OrvexLauncherTest : public LauncherScriptTest {};

}  // namespace

TEST_F(OrvexLauncherTest, ClassesCarryTheirTypeConstants) {
  EXPECT_EQ(Number("return _launcher.typeid"), 29);
  EXPECT_EQ(Number("return _Launcher.typeid"), 29);
  EXPECT_EQ(Text("return _launcher.typestr .. ' ' .. _Launcher.typestr"), u"_Launcher _Launcher");
  EXPECT_EQ(Number("return _LauncherButton.new().typeid + _LauncherButton.typeid"), 60);
  EXPECT_EQ(Text("return _LauncherButton.new().typestr"), u"_LauncherButton");
  // Further instances act on the same settings.
  EXPECT_EQ(Number("local other = _Launcher.new() other.width = 640 return _launcher.width"), 640);
}

TEST_F(OrvexLauncherTest, PropertiesStartWithTheirDefaults) {
  // One joined text checks all five properties: any filled one would show, and a nil would make
  // the concatenation fail, which Eval reports.
  EXPECT_EQ(Text("return _launcher.appName .. _launcher.fileName .. _launcher.title .. _launcher.titleFont .. "
                 "_launcher.passArgs"),
            u"");
  EXPECT_EQ(Number("return _launcher.titleColor"), 0);
  EXPECT_EQ(Number("return _launcher.borderWidth"), 0);
  EXPECT_EQ(Number("return _launcher.borderColor"), 0xFFFFFF);
  EXPECT_TRUE(Truth("return _launcher.resizable"));
  // Both sizes travel in one number, 12000900: the width in the upper digits and the height in the
  // lower four.
  EXPECT_EQ(Number("return _launcher.width * 10000 + _launcher.height"), 1200 * 10000 + 900);
  // The joined expression is false only if none of the three switches is on.
  EXPECT_FALSE(Truth("return _launcher.maximAtStart or _launcher.useCurrentPath or _launcher.appAutoStart"));
  EXPECT_EQ(Number("return _launcher.appSize"), 900);
  EXPECT_EQ(Number("return _launcher.appTimeout"), 3000);
}

TEST_F(OrvexLauncherTest, ReadOnlyPropertiesReportTheProgram) {
  LauncherState::Get().mExeName = u"micro-client.exe";
  LauncherState::Get().mCmd = u"/noshortcut \u4e16";
  EXPECT_EQ(Text("return _launcher.exeName"), u"micro-client.exe");
  EXPECT_EQ(Text("return _launcher.cmd"), u"/noshortcut \u4e16");
  EXPECT_GT(Number("return _launcher.screenWidth"), 0);
  EXPECT_GT(Number("return _launcher.screenHeight"), 0);
  const double before = Clock::Tick();
  const double tick = Number("return _launcher.tick");
  EXPECT_GE(tick, 0);
  EXPECT_LE(tick, 4294967295.0);
  // Only the upper side is bounded, at 1000 above the earlier reading. Should a 32-bit counter
  // wrap between the two readings, the difference is hugely negative and still passes.
  EXPECT_LE(tick - before, 1000.0);
}

TEST_F(OrvexLauncherTest, AppNameNamesTheFilesWhileFileNameIsEmpty) {
  EXPECT_EQ(Text("_launcher.appName = 'x' return _launcher.fileName"), u"x");
  ResetSettings();
  // Here fileName is set first, so the later appName must leave it alone: the result is "yx",
  // where an overwritten name would give "xx".
  EXPECT_EQ(Text("_launcher.fileName = 'y' _launcher.appName = 'x' return _launcher.fileName .. _launcher.appName"),
            u"yx");
  EXPECT_EQ(LauncherState::Get().mFileName, u"y");
}

TEST_F(OrvexLauncherTest, NumbersAreStoredByTheirArgumentKind) {
  struct Case {
    const char* code;
    double readBack;
  };
  // Each row writes a value and reads it back. The border colour keeps its low 24 bits (0x12345678
  // becomes 0x345678), numeric text is converted, other text becomes 0, and 12.9 loses its
  // fraction.
  const Case cases[] = {
      {"_launcher.borderColor = 0x12345678 return _launcher.borderColor", 0x345678},
      {"_launcher.titleColor = 0xFFF064 return _launcher.titleColor", 0xFFF064},
      // A dword keeps all 32 bits and reads back as a signed number.
      {"_launcher.titleColor = 4294967295 return _launcher.titleColor", -1},
      {"_launcher.width = '800' return _launcher.width", 800},
      {"_launcher.height = 'high' return _launcher.height", 0},
      {"_launcher.appSize = 12.9 return _launcher.appSize", 12},
      {"_launcher.appTimeout = -5 return _launcher.appTimeout", -5},
      {"_launcher.borderWidth = 3 return _launcher.borderWidth", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(Number(c.code), c.readBack) << c.code;
  // The rows share one skin, so this sees the last title colour written. The script read -1, but
  // the stored field is unsigned and holds all 32 bits.
  EXPECT_EQ(MainSkin().mTitleColor, 0xFFFFFFFFu);
  EXPECT_EQ(MainSkin().mBorderColor, 0x345678u);
}

// Number keys written to the launcher or a button come back under the
// number, not its text; ipairs and # see them.
TEST_F(OrvexLauncherTest, NumberKeysKeepTheirType) {
  for (const char* object : {"_launcher", "_LauncherButton.new()"}) {
    // The parts of "xynil22" are the two values, nil for the text key '1', two steps of ipairs and
    // a length of 2. Had the key been stored as text, rawget would have found 'x' in place of nil.
    const std::string code = std::string("local o = ") + object +
                             " o[1] = 'x' o[2] = 'y' local n = 0 for _ in ipairs(o) do n = n + 1 end "
                             "return o[1] .. o[2] .. tostring(rawget(o, '1')) .. n .. #o";
    EXPECT_EQ(Text(code), u"xynil22") << object;
  }
}

TEST_F(OrvexLauncherTest, SwitchesUseTheScriptTruth) {
  // 0 is true in scripts; nil and false are false.
  EXPECT_TRUE(Truth("_launcher.useCurrentPath = 0 return _launcher.useCurrentPath"));
  EXPECT_TRUE(LauncherState::Get().mUseCurrentPath);
  EXPECT_FALSE(Truth("_launcher.appAutoStart = nil return _launcher.appAutoStart"));
  // resizable and maximAtStart are two bits of the main-window style.
  EXPECT_FALSE(Truth("_launcher.resizable = false return _launcher.resizable"));
  // The resizable bit is inverted: switching the property off sets 0x80, giving 0xF1. The default
  // 0x71 has that bit clear, which is why a fresh launcher is resizable.
  EXPECT_EQ(LauncherState::Get().mMainStyle, 0x71u | 0x80u);
  EXPECT_TRUE(Truth("_launcher.maximAtStart = 1 _launcher.resizable = true return _launcher.maximAtStart"));
  // Switching resizable on again clears 0x80, while maximAtStart sets 0x100 directly, so the style
  // becomes 0x171 with the other bits unchanged.
  EXPECT_EQ(LauncherState::Get().mMainStyle, 0x71u | 0x100u);
}

TEST_F(OrvexLauncherTest, StringArgumentsReadExplicitNilAsTextAndMissingAsEmpty) {
  EXPECT_EQ(Text("_launcher.title = nil return _launcher.title"), u"nil");
  EXPECT_EQ(Text("_launcher.passArgs = 12 return _launcher.passArgs"), u"12");
  // The escapes are the UTF-8 bytes of two characters, three bytes each. Eval converts the chunk
  // from UTF-8, so they must come back as two UTF-16 units.
  EXPECT_EQ(Text("_launcher.titleFont = '\xe5\xae\x8b\xe4\xbd\x93' return _launcher.titleFont"), u"\u5b8b\u4f53");
  // Earlier lines are dropped so that the count and the indexes below cover only the three print
  // calls.
  log.trace.lines.clear();
  Eval("print(nil) print() print(false, 'x')");
  ASSERT_EQ(log.trace.lines.size(), 3u);
  EXPECT_EQ(log.trace.lines[0], u"nil");
  EXPECT_EQ(log.trace.lines[1], u"");
  EXPECT_EQ(log.trace.lines[2], u"false, x");
}

TEST_F(OrvexLauncherTest, PrintAndInfoWriteOneLineJoinedByCommas) {
  Eval("print(1, 'a') _info('b', 2.5, true)");
  EXPECT_EQ(log.trace.Count(u"1, a"), 1u);
  EXPECT_EQ(log.trace.Count(u"b, 2.5, true"), 1u);
  // Two calls give exactly two lines, so _info writes to the same trace log as print and neither
  // splits its arguments over several lines.
  EXPECT_EQ(log.trace.lines.size(), 2u);
}

// select('#', ...) counts results, which tells returning nothing (0) from returning a nil (1). The
// mAbort check after it shows that the dot call also left the setting alone.
TEST_F(OrvexLauncherTest, AbortIsAMethodOfTheObject) {
  // A dot call has no object: nothing happens.
  EXPECT_EQ(Number("return select('#', _launcher.abort())"), 0);
  EXPECT_FALSE(LauncherState::Get().mAbort);
  // A method returns its object, so calls chain.
  EXPECT_TRUE(Truth("return _launcher:abort() == _launcher"));
  EXPECT_TRUE(LauncherState::Get().mAbort);
  // Every method of the table is registered; a button's member is not.
  EXPECT_EQ(Text("return type(_launcher.resize) .. type(_launcher.onClick)"), u"functionnil");
}
