// The delivery and integration methods of `_launcher`: the settings they
// store, the loader files they write from the program's resources, and
// what they ask of the desktop (recorded by a stand-in desktop).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/common/NamedByteBuffer.h"
#include "engine/platform/Environment.h"
#include "engine/platform/ProcessInfo.h"
#include "engine/platform/ProgramResource.h"
#include "engine/platform/TestDirectory.h"
#include "engine/platform/WorkingDirectory.h"
#include "script/launcher/LauncherDesktop.h"
#include "script/launcher/LauncherScriptTestSupport.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

// The actions add one line of text each to calls instead of touching the real desktop, so a test
// can check the arguments and the order together. The two queries, HardwareAddress and
// UserKeyExists, return fixed answers and record nothing.
struct RecordingDesktop : LauncherDesktop {
  _bool CreateDesktopShortcut(StringPtr name, StringPtr directory) override {
    calls.push_back(u"shortcut " + std::u16string(name.Str()) + u" in " + directory.Str());
    return _true;
  }
  _bool Browse(StringPtr url) override {
    calls.push_back(u"browse " + std::u16string(url.Str()));
    return _true;
  }
  String HardwareAddress() override { return u"00:1A:2B:3C:4D:5E"; }
  // Only this exact key exists, so a test chooses the present or the missing case by the key it
  // passes.
  _bool UserKeyExists(StringPtr subKey) override { return std::u16string(subKey.Str()) == u"Software\\Hall"; }
  void SendLauncherMessage(_dword message, _word first, _dword second) override {
    calls.push_back(u"message " + Number(message) + u" " + Number(first) + u" " + Number(second));
  }
  void AskToCleanCache() override { calls.push_back(u"clean cache"); }
  static std::u16string Number(_dword n) {
    const std::string text = std::to_string(n);
    return std::u16string(text.begin(), text.end());
  }
  std::vector<std::u16string> calls;
};

class DeliveryMethodsTest : public LauncherScriptTest {
 protected:
  // The base constructor has already reset the settings, but that reset leaves the prompt texts
  // alone, so they are saved here before a test can change them.
  DeliveryMethodsTest() {
    InstallLauncherDesktop(&desktop);
    for (String* prompt : Prompts()) mSaved.push_back(*prompt);
  }
  // desktop is a member and is destroyed right after this body, so it is uninstalled here.
  // Prompts() lists the fields in the same order at each call, which is what pairs mSaved[i] with
  // the field it came from.
  ~DeliveryMethodsTest() override {
    InstallLauncherDesktop(nullptr);
    for (size_t i = 0; i < mSaved.size(); ++i) *Prompts()[i] = mSaved[i];
  }

  // The prompt texts, which other tests expect at their defaults.
  static std::vector<String*> Prompts() {
    LauncherState& state = LauncherState::Get();
    return {&state.mPromptCaption, &state.mCleanCachePrompt, &state.mExitPrompt,
            &state.mIMTitle,       &state.mBossKeyPrompt,    &state.mSameServerPrompt};
  }

  // A "|" follows each text, so an empty entry would still show, as a doubled or leading bar.
  static std::u16string Joined(const Array<String>& texts) {
    std::u16string joined;
    for (const String& text : texts) joined += std::u16string(text.Str()) + u"|";
    return joined;
  }

  RecordingDesktop desktop;

 private:
  std::vector<String> mSaved;
};

// The current directory for one test, put back afterwards.
class InDirectory {
 public:
  // mSaved is initialised before the body runs and so holds the old directory. Declare the guard
  // after the TestDirectory it enters: locals are destroyed in reverse order, so the directory is
  // left before its owner goes.
  explicit InDirectory(const std::u16string& path) : mSaved(CurrentDirectory()) { ChangeDirectory(path.c_str()); }
  ~InDirectory() { ChangeDirectory(mSaved); }

 private:
  String mSaved;
};

}  // namespace

TEST_F(DeliveryMethodsTest, SettingsAreStoredForLaterStages) {
  Eval("_launcher:setFrameURLs('http://a/', 'http://b/', 'http://c/', 'http://d/')"
       "_launcher:setFrameURLs('', 'http://e/', '', '')"
       "_launcher:setQuietURLs('http://game/', '', '', '')"
       "_launcher:setExitURL('http://exit/') _launcher:setExitURL('')"
       "_launcher:setLogoffURL('http://logoff/') _launcher:setKickFunc('kick')"
       "_launcher:setPrompts('Quit?', '', 'Too simple', '')"
       "_launcher:setCleanCachePrompt('', 'Clean?')"
       "_launcher:setInfoServer('http://info/?u=%s', 'u', 'v', 'status', 'ok', 'sig')"
       "_launcher:checkMC('http://b/mc.exe', 'http://b/mc.exe.md5')"
       "_launcher:setupPlugin('http://p/setup.exe') _launcher:reportChannel('http://r/')"
       "_launcher:copyTo('  C:\\\\old\\\\mc.exe \t')"
       "_launcher:startGame('http://game/start')");
  const LauncherState& state = LauncherState::Get();
  // The second setFrameURLs call appended its one filled URL to the first four, and its three
  // empty ones left no entry.
  EXPECT_EQ(Joined(state.mFrameURLs), u"http://a/|http://b/|http://c/|http://d/|http://e/|");
  EXPECT_EQ(Joined(state.mQuietURLs), u"http://game/|");
  // The later setExitURL('') did not clear the address: an empty text is ignored here.
  EXPECT_EQ(state.mExitURL, u"http://exit/");
  EXPECT_EQ(state.mLogoffURL, u"http://logoff/");
  EXPECT_EQ(state.mKickFunc, u"kick");
  EXPECT_EQ(state.mExitPrompt, u"Quit?");
  EXPECT_EQ(state.mIMTitle, u"VIP专线");  // an empty text keeps the default
  EXPECT_EQ(state.mBossKeyPrompt, u"Too simple");
  EXPECT_EQ(state.mPromptCaption, u"");  // stored even when empty
  EXPECT_EQ(state.mCleanCachePrompt, u"Clean?");
  EXPECT_EQ(state.mInfoServer.mUrlTemplate, u"http://info/?u=%s");
  EXPECT_EQ(state.mInfoServer.mSignatureTemplate, u"sig");
  EXPECT_EQ(state.mUpgradeMD5URL, u"http://b/mc.exe.md5");
  EXPECT_EQ(state.mPluginSetupURL, u"http://p/setup.exe");
  EXPECT_EQ(state.mReportURL, u"http://r/");
  EXPECT_EQ(state.mStartMode, 1);
  // Four backslashes in the C++ literal are two in the script and one in the path. The blanks and
  // the tab around the argument are trimmed.
  EXPECT_EQ(state.mStartPath, u"C:\\old\\mc.exe");
  EXPECT_EQ(state.mMcType, 0);
  EXPECT_EQ(state.mStartURL, u"http://game/start");

  Eval("_launcher:deleteFile(' D:\\\\x.exe')");
  // deleteFile uses the same pair of fields as copyTo, so the later call replaces both the mode (1
  // becomes 2) and the path.
  EXPECT_EQ(state.mStartMode, 2);
  EXPECT_EQ(state.mStartPath, u"D:\\x.exe");
  // Prompts set before keep their text when the next call leaves them empty.
  Eval("_launcher:setPrompts('', 'IM', '', 'Same server?')");
  EXPECT_EQ(state.mExitPrompt, u"Quit?");
  EXPECT_EQ(state.mSameServerPrompt, u"Same server?");
}

TEST_F(DeliveryMethodsTest, DesktopActionsReceiveTheirArguments) {
  LauncherState::Get().mAppName = u"demo";
  Eval("_launcher:sendMsg(1126, 65538, 7)"
       "_launcher:browse('') _launcher:browse('http://site/ a b')"
       "_launcher:createShortcut('C:\\\\games\\\\Demo Game.exe') _launcher:createShortcut('')"
       "_launcher:cleanCache()");
  ASSERT_EQ(desktop.calls.size(), 5u);
  EXPECT_EQ(desktop.calls[0], u"message 1126 2 7");  // the low 16 bits of wparam
  EXPECT_EQ(desktop.calls[1], u"browse http://site/ a b");
  // The name goes as given: the desktop strips every shortcut name alike.
  EXPECT_EQ(desktop.calls[2].rfind(u"shortcut C:\\games\\Demo Game.exe in ", 0), 0u)
      << std::string(desktop.calls[2].begin(), desktop.calls[2].end());
  EXPECT_EQ(desktop.calls[3].rfind(u"shortcut demo in ", 0), 0u);
  EXPECT_EQ(desktop.calls[4], u"clean cache");
  EXPECT_TRUE(LauncherState::Get().mShortcutWanted);
  EXPECT_EQ(Text("return _launcher:getMACAddress()"), u"00:1A:2B:3C:4D:5E");

  // The hall program is named only where its registry key is missing.
  Eval("_launcher:download('http://h/hall.exe', '-x', 'Software\\\\Hall')");
  EXPECT_EQ(LauncherState::Get().mHallURL, u"");
  Eval("_launcher:download('http://h/hall.exe', '-x', 'Software\\\\NoHall')");
  EXPECT_EQ(LauncherState::Get().mHallURL, u"http://h/hall.exe");
  EXPECT_EQ(LauncherState::Get().mHallArgs, u"-x");

  Eval("_launcher:setEnvironment('ORVEX_TEST_SETTING', 'on')");
  String value;
  EXPECT_TRUE(ReadEnvironment(u"ORVEX_TEST_SETTING", value));
  EXPECT_EQ(value, u"on");
}

TEST_F(DeliveryMethodsTest, IniValuesAreReadFromTheNamedFile) {
  TestDirectory dir;
  // The text covers the parser's edge cases: a key ahead of the first section, a commented-out
  // key, blanks around "=", and the same key in two sections. The cases below show that names
  // match in either letter case, and that an empty section name does not reach the early key.
  dir.Put("game.ini", "early=before\r\n[Main]\r\n; comment=no\r\nServer = s1\r\n[Other]\r\nServer=s2\r\n");
  InDirectory here(dir.Path());
  const struct {
    const char* call;
    const char16_t* value;
  } cases[] = {
      {"'game.ini', 'main', 'SERVER'", u"s1"},  {"'game.ini', 'Other', 'Server'", u"s2"},
      {"'game.ini', '', 'early'", u""},         {"'game.ini', 'Main', 'comment'", u""},
      {"'missing.ini', 'Main', 'Server'", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Text(std::string("return _launcher:getIniValue(") + c.call + ")"), c.value) << c.call;
  }
}

// A preloaded pack lands in the game's install directory under the game's
// name; the script learns whether it did.
TEST_F(DeliveryMethodsTest, InstallPreloadPackImportsIntoTheGamesDirectory) {
  TestDirectory dir;
  InDirectory here(dir.Path());
  LauncherState& state = LauncherState::Get();
  state.mUseCurrentPath = true;
  state.mAppName = u"MyGame";
  // The fixture's reset does not cover mStartupDirectory, so the test saves it and puts it back
  // itself.
  const String savedStartup = state.mStartupDirectory;
  state.mStartupDirectory = dir.Path().c_str();
  dir.Put("data/Spring/Spring.ooc", "config");
  // This second guard is undone first, returning to the directory that the guard above entered.
  InDirectory data(dir.Path("data"));

  EXPECT_EQ(Text("return tostring(_launcher:installPreloadPack('Spring'))"), u"true");
  // The pack's Spring.ooc arrives under the name in mAppName. Autumn has no files in the
  // directory, so the next call reports false.
  EXPECT_EQ(dir.Get("data/MyGame.ooc"), "config");
  EXPECT_EQ(Text("return tostring(_launcher:installPreloadPack('Autumn'))"), u"false");
  state.mStartupDirectory = savedStartup;
  state.mAppName = u"";
}

// A starting copy of the loader: written (expanded) when missing, left alone
// when present, replaced and named the loader with useNow.
TEST_F(DeliveryMethodsTest, SetLoaderWritesTheResourceOnce) {
  TestDirectory dir;
  InDirectory here(dir.Path());
  LauncherState& state = LauncherState::Get();
  state.mUseCurrentPath = true;
  NamedByteBuffer plain;
  // loader.bin supplies the expected contents: loader.z, once expanded, must equal it byte for
  // byte.
  ASSERT_TRUE(LoadProgramResource(nullptr, u"loader.bin", plain));
  const std::string expected(reinterpret_cast<const char*>(plain.Data()), plain.Size());

  Eval("_launcher:setLoader('loader.z', false)");
  EXPECT_EQ(dir.Get("data/loader.z"), expected);  // expanded
  EXPECT_EQ(state.mLoaderPath, u"");

  // Different contents make a rewrite visible: if setLoader replaced a present file without
  // useNow, the next check would fail.
  dir.Put("data/loader.z", "player's copy");
  Eval("_launcher:setLoader('loader.z', false)");
  EXPECT_EQ(dir.Get("data/loader.z"), "player's copy");
  EXPECT_EQ(state.mLoaderPath, u"");

  Eval("_launcher:setLoader('loader.z', true) _launcher:setLoader('no-such.lod', true) _launcher:setLoader('', true)");
  EXPECT_EQ(dir.Get("data/loader.z"), expected);
  // The calls with an unknown resource and with an empty name ran after the good one, yet the path
  // still names loader.z, so neither of them changes it.
  EXPECT_EQ(std::u16string(state.mLoaderPath.Str()), dir.Path("data/loader.z"));
  EXPECT_FALSE(dir.IsFile("data/no-such.lod"));
}

TEST_F(DeliveryMethodsTest, StartLoaderNamesTheLoaderAndItsParameters) {
  TestDirectory dir;
  InDirectory here(dir.Path());
  LauncherState& state = LauncherState::Get();
  state.mUseCurrentPath = true;
  Eval("_launcher:startLoader('loader.z', 'a=1', '', 'b=2')");
  EXPECT_EQ(state.mMcType, 2);
  EXPECT_EQ(std::u16string(state.mLoaderPath.Str()), dir.Path("loader.z"));
  // The file begins with the packed form's mark, so startLoader does not expand it as setLoader
  // does. It also lands in the directory itself and not under data.
  EXPECT_EQ(dir.Get("loader.z").compare(0, 4, "OVCD"), 0);  // written as it is
  // The empty second parameter is dropped, so the three arguments leave two entries.
  EXPECT_EQ(Joined(state.mLoaderParams), u"a=1|b=2|");
  // A missing resource still names the loader.
  Eval("_launcher:startLoader('other.lod')");
  // This differs from setLoader, which keeps the earlier path when the resource is missing.
  EXPECT_EQ(std::u16string(state.mLoaderPath.Str()), dir.Path("other.lod"));
  EXPECT_FALSE(dir.IsFile("other.lod"));
}
