// The loader host with a scripted loader module and game window: the order
// of the calls into the loader, the loading screen until the first frame,
// forwarding, focus, refusals and unloading.

#include "launcher/delivery/LoaderHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/common/LogCapture.h"
#include "engine/platform/Environment.h"
#include "engine/platform/TestDirectory.h"

using namespace Orvex;
using Orvex::Testing::LogCapture;
using Orvex::Testing::TestDirectory;

namespace {

// Runs a LoaderHost against fakes and checks both what it asks of the loader and what it does to
// the window. Script is the shared centre: a test sets the loader's answers there, and each
// ScriptedModule writes its calls to the journal in order. RecordingSurface keeps the window side.
// A run names a local source, chooses the directory, calls PrepareAndLoad, then Tick with times
// picked by the test, and in some tests Release. The marker in the process environment is state
// too, so it is cleared around each test.
const char16_t kSupport[] = u"loaders@example.test";

// Keeps the low byte of each unit, which is enough for the ASCII texts used here.
std::string Narrow(StringPtr text) {
  std::string out;
  for (const _char* p = text.Str(); *p != 0; ++p) out += char(*p);
  return out;
}

// What the scripted loader does, and what it was asked.
struct Script {
  bool missingExport = false;
  // 0 stands for a game that could not be created.
  _long createResult = 1;
  _dword readyAfter = 2;  // updates until the first frame
  // Message numbers the loader claims for itself; Message answers 1 for these and 0 for the rest.
  std::set<_dword> consume;
  std::vector<std::string> journal;
  _dword updates = 0;
  // Counted by the module's constructor and destructor, so equal numbers mean that no module
  // object is left.
  int loaded = 0;
  int freed = 0;
};

class ScriptedModule : public LoaderModule {
 public:
  ScriptedModule(Script& script, _handle handle) : mScript(script), mHandle(handle) { ++mScript.loaded; }
  ~ScriptedModule() override { ++mScript.freed; }
  _handle Handle() const override { return mHandle; }
  _bool HasRequiredExports() const override { return !mScript.missingExport; }
  _long Create(_handle window) override {
    // The window is written in decimal: the surface's 0x1234 appears as "create 4660".
    mScript.journal.push_back("create " + std::to_string(reinterpret_cast<std::uintptr_t>(window)));
    return mScript.createResult;
  }
  void Setup(StringPtr name, StringPtr value) override {
    mScript.journal.push_back("setup " + Narrow(name) + "=" + Narrow(value));
  }
  _long Update(_handle, _dword elapsed) override {
    mScript.journal.push_back("update " + std::to_string(elapsed));
    // Counts this update before comparing. With readyAfter at 2 the first call answers 0 and the
    // second 1, and later calls stay at 1.
    return ++mScript.updates >= mScript.readyAfter ? 1 : 0;
  }
  void Render(_handle) override { mScript.journal.push_back("render"); }
  _long Message(_handle, _dword message, _qword first, _qword) override {
    mScript.journal.push_back("message " + std::to_string(message) + " " + std::to_string(first));
    return mScript.consume.count(message) != 0 ? 1 : 0;
  }
  // Separate from the destructor: this records the call into the loader, while mFreed's
  // counterpart in Script records the end of the module object.
  void Delete(_handle) override { mScript.journal.push_back("delete"); }

 private:
  Script& mScript;
  _handle mHandle;
};

class ScriptedLibrary : public LoaderLibrary {
 public:
  explicit ScriptedLibrary(Script& script) : mScript(script) {}
  std::unique_ptr<LoaderModule> Load(StringPtr path) override {
    mPaths.push_back(Narrow(path));
    if (mLiveHolds != nullptr) mHoldsAtLoad.push_back(*mLiveHolds);
    return std::unique_ptr<LoaderModule>(new ScriptedModule(mScript, mHandle));
  }
  std::vector<std::string> mPaths;
  const int* mLiveHolds = nullptr;
  std::vector<int> mHoldsAtLoad;
  _handle mHandle = reinterpret_cast<_handle>(std::uintptr_t(0x7a3b0000));

 private:
  Script& mScript;
};

// One answer for every file; counts the holds that are alive.
class FixedSignature : public SignatureReader {
 public:
  class File : public CheckedFile {
   public:
    explicit File(FixedSignature& owner) : mOwner(owner) { ++mOwner.mLive; }
    ~File() override { --mOwner.mLive; }
    _bool Verifies(String& signer) override {
      signer = mOwner.mSigner;
      return mOwner.mVerifies;
    }
    Digest ContentDigest() override { return kZeroDigest; }

   private:
    FixedSignature& mOwner;
  };
  std::unique_ptr<CheckedFile> Hold(StringPtr, _dword& error) override {
    error = mHoldable ? 0 : 32;
    return mHoldable ? std::unique_ptr<CheckedFile>(new File(*this)) : nullptr;
  }
  bool mVerifies = true;
  bool mHoldable = true;
  String mSigner = u"Orvex Sample Publisher";
  int mLive = 0;
};

// Drives are never asked when the current directory is the loader's.
class NoDrives : public LoaderDrives {
 public:
  String Profile() override { return String(); }
  _qword FreeMegabytes(const String&) override { return 0; }
};

class RecordingSurface : public GameSurface {
 public:
  _handle Window() const override { return reinterpret_cast<_handle>(std::uintptr_t(0x1234)); }
  GameFocus Focus() const override { return mFocus; }
  _bool IsMinimised() const override { return mMinimised; }
  // Only noted, so no test really sleeps.
  void Rest(_dword milliseconds) override { mRests.push_back(milliseconds); }
  void OpenLoadingScreen() override { ++mOpened; }
  void StartLoadingTimer() override { mTimer = true; }
  void StopLoadingTimer() override { mTimer = false; }
  // Stores a copy of each screen, so a test can look at the texts and frames after later ticks.
  void PaintLoadingScreen(const LoadingScreen& screen) override { mScreens.push_back(screen); }
  void CloseLoadingScreen() override { ++mClosed; }

  GameFocus mFocus = GameFocus::kOnGame;
  bool mMinimised = false;
  std::vector<_dword> mRests;
  int mOpened = 0;
  int mClosed = 0;
  bool mTimer = false;
  std::vector<LoadingScreen> mScreens;
};

class LoaderHostTest : public ::testing::Test {
 protected:
  LoaderHostTest() : mLibrary(mScript), mHost(mLibrary, mSignatures, mTrust) {
    // The body fills mTrust after mHost was built with it, and the expected error texts hold only
    // if the host sees these later values.
    mTrust.mPublishers[0] = u"Orvex Sample Publisher";
    mTrust.mSupport = kSupport;
    mDirectory.Put("game/tavrine.lod", "not really a module");
    // The environment belongs to the whole process. A marker left by another test would make this
    // load look like a loader already in use.
    SetEnvironmentText(LoaderMarkerName(mLibrary.mHandle), u"");
  }
  ~LoaderHostTest() override { SetEnvironmentText(LoaderMarkerName(mLibrary.mHandle), u""); }

  // The script's own loader file as the source, in the current directory.
  void UseLocalLoader() {
    const std::u16string path = mDirectory.Path("game/tavrine.lod");
    mHost.Source().SetSource(String(u"local:\\") + String(path.c_str()), u"");
    ASSERT_TRUE(mHost.Source().ChooseDirectory(u"", 100, _true, mDrives));
  }

  std::string Marker() {
    String value;
    ReadEnvironment(LoaderMarkerName(mLibrary.mHandle), value);
    return Narrow(value);
  }

  TestDirectory mDirectory;
  Script mScript;
  ScriptedLibrary mLibrary;
  FixedSignature mSignatures;
  LoaderTrust mTrust;
  NoDrives mDrives;
  LoaderHost mHost;
  RecordingSurface mSurface;
};

}  // namespace

TEST_F(LoaderHostTest, TypicalRunCallsTheLoaderInOrderAndPaintsUntilTheFirstFrame) {
  UseLocalLoader();
  // A value holding '=' is split into its own pair, so param1 reaches the loader as server=5. A
  // plain value goes under the element's name, as param2=7.
  mHost.Parameters().Add(u"param1", u"server=5");
  mHost.Parameters().Add(u"param2", u"7");
  // The load time is the base for the first elapsed time: ticks at 1016, 1032 and 1050 give
  // updates of 16, 16 and 18.
  mHost.PrepareAndLoad(mSurface, 1000);
  ASSERT_TRUE(mHost.IsLoaded());
  EXPECT_EQ(mLibrary.mPaths.size(), 1u);
  EXPECT_EQ(mSurface.mOpened, 1);
  EXPECT_TRUE(mSurface.mTimer);
  // While the loader is in use, the marker holds the path of its file.
  EXPECT_EQ(Marker(), Narrow(mHost.Source().LoaderFile()));

  // Nothing reaches the game before its first frame.
  _long result = 0;
  EXPECT_FALSE(mHost.Forward(0x201, 1, 0, result));

  mHost.Tick(1016);  // not ready: the loading screen
  EXPECT_TRUE(mSurface.mTimer);
  ASSERT_EQ(mSurface.mScreens.size(), 1u);
  EXPECT_EQ(mSurface.mScreens[0].mProgress, 1.0f);
  EXPECT_TRUE(mSurface.mScreens[0].mErrorText.IsEmpty());
  // The second update reports ready, and the same tick goes on to render and stops the loading
  // timer.
  mHost.Tick(1032);  // the first frame
  EXPECT_TRUE(mHost.RenderStarted());
  EXPECT_FALSE(mSurface.mTimer);
  mHost.Tick(1050);
  EXPECT_EQ(mSurface.mScreens.size(), 1u);  // the game draws now

  mScript.consume = {0x201};
  EXPECT_TRUE(mHost.Forward(0x201, 1, 0, result));
  EXPECT_EQ(result, 1);
  // The loader does get this message, as the journal shows, but it answers 0, so Forward leaves it
  // to the caller.
  EXPECT_FALSE(mHost.Forward(0x100, 65, 0, result));

  mHost.Release(2000);
  EXPECT_FALSE(mHost.IsLoaded());
  EXPECT_EQ(mScript.freed, 1);
  EXPECT_EQ(Marker(), "");
  EXPECT_EQ(mSurface.mClosed, 1);
  // The focus came before the first frame: that activation never reaches
  // the game.
  const std::vector<std::string> expected = {"create 4660", "setup server=5", "setup param2=7", "update 16",
                                             "update 16",   "render",         "update 18",      "render",
                                             "message 513 1", "message 256 65", "delete"};
  // Comparing the whole journal also proves what was not called: the first update has no render
  // after it, and the message sent too early left no line. 0x201 and 0x100 appear as 513 and 256.
  EXPECT_EQ(mScript.journal, expected);
}

TEST_F(LoaderHostTest, TheLoaderFileIsHeldFromItsCheckUntilItsModuleIsFreed) {
  UseLocalLoader();
  mLibrary.mLiveHolds = &mSignatures.mLive;
  mHost.PrepareAndLoad(mSurface, 0);
  ASSERT_TRUE(mHost.IsLoaded());
  // The checked file was still held when it was loaded, and stays held.
  EXPECT_EQ(mLibrary.mHoldsAtLoad, std::vector<int>{1});
  mHost.Tick(16);
  EXPECT_EQ(mSignatures.mLive, 1);
  mHost.Unload();
  EXPECT_EQ(mSignatures.mLive, 0);
  EXPECT_EQ(mScript.freed, 1);

  // A refused file is let go at once.
  mSignatures.mSigner = u"Orvex Other Publisher";
  EXPECT_FALSE(mHost.Load(20));
  EXPECT_EQ(mSignatures.mLive, 0);
}

TEST_F(LoaderHostTest, ALoaderThatCannotBeHeldIsNeverLoaded) {
  UseLocalLoader();
  mSignatures.mHoldable = false;
  LogCapture log;
  mHost.PrepareAndLoad(mSurface, 0);
  mHost.Tick(20);
  EXPECT_FALSE(mHost.IsLoaded());
  EXPECT_TRUE(mLibrary.mPaths.empty());
  EXPECT_EQ(log.trace.Count(u"[MC] Loader refused: "), 1u);
  EXPECT_EQ(log.trace.Count(u"cannot be held against changes, error 32"), 1u);
  ASSERT_FALSE(mSurface.mScreens.empty());
  EXPECT_EQ(Narrow(mSurface.mScreens.back().mErrorText), "Invalid loader, contact loaders@example.test");
}

TEST_F(LoaderHostTest, ScriptEntriesWithoutAPairEndTheParameters) {
  UseLocalLoader();
  // With no element name to fall back on, "b" gives no pair and ends the list, so "c=3" is not
  // passed on even though it is well formed.
  for (const char16_t* entry : {u"a=1", u"b", u"c=3"}) mHost.Parameters().Add(u"", entry);
  mHost.PrepareAndLoad(mSurface, 0);
  ASSERT_EQ(mScript.journal.size(), 2u);
  EXPECT_EQ(mScript.journal[1], "setup a=1");
}

TEST_F(LoaderHostTest, AGameThatIsNotCreatedIsFreedAndTheScreenSaysSo) {
  UseLocalLoader();
  mScript.createResult = 0;
  mHost.Parameters().Add(u"param1", u"server=5");
  mHost.PrepareAndLoad(mSurface, 0);
  EXPECT_FALSE(mHost.IsLoaded());
  // The module is freed although its Delete must not be called, since there is no game to delete.
  EXPECT_EQ(mScript.freed, 1);
  EXPECT_EQ(Marker(), "");
  mHost.Tick(20);
  mHost.Tick(40);
  // Only the creation was asked: no parameters, no updates, no deletion.
  EXPECT_EQ(mScript.journal, std::vector<std::string>{"create 4660"});
  ASSERT_FALSE(mSurface.mScreens.empty());
  EXPECT_EQ(Narrow(mSurface.mScreens.back().mErrorText), "Game did not start, contact loaders@example.test");
  // No first frame comes to stop the timer, so the screen with the error goes on being painted.
  EXPECT_TRUE(mSurface.mTimer);
}

TEST_F(LoaderHostTest, RefusedLoadersAreNeverCalledAndTheScreenSaysWhy) {
  struct Case {
    const char* what;
    bool verifies;
    const char16_t* signer;
    bool missingExport;
    bool markerTaken;
    const char* error;
  };
  // The signer must match the publisher exactly, including case. The last two refusals show a
  // screen without any error text.
  const Case cases[] = {
      {"another signer", true, u"Orvex Other Publisher", false, false,
       "Invalid signature of loader, contact loaders@example.test"},
      {"signer in other case", true, u"orvex sample publisher", false, false,
       "Invalid signature of loader, contact loaders@example.test"},
      {"unsigned, digest not accepted", false, u"", false, false, "Invalid loader, contact loaders@example.test"},
      {"an export missing", true, u"Orvex Sample Publisher", true, false, ""},
      {"in use by another host", true, u"Orvex Sample Publisher", false, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Script script;
    script.missingExport = c.missingExport;
    ScriptedLibrary library(script);
    FixedSignature signatures;
    signatures.mVerifies = c.verifies;
    signatures.mSigner = c.signer;
    RecordingSurface surface;  // outlives the host, which releases it
    LoaderHost host(library, signatures, mTrust);
    const std::u16string path = mDirectory.Path("game/tavrine.lod");
    host.Source().SetSource(String(u"local:\\") + String(path.c_str()), u"");
    ASSERT_TRUE(host.Source().ChooseDirectory(u"", 100, _true, mDrives));
    // Set before the load, since the host decides by the marker whether the loader is already
    // taken.
    SetEnvironmentText(LoaderMarkerName(library.mHandle), c.markerTaken ? u"C:\\other\\tavrine.lod" : u"");
    host.PrepareAndLoad(surface, 0);
    host.Tick(20);
    EXPECT_FALSE(host.IsLoaded());
    EXPECT_TRUE(script.journal.empty());
    // Holds whether a refusal came before loading (0 and 0) or after it (1 and 1); what matters is
    // that nothing stays loaded.
    EXPECT_EQ(script.loaded, script.freed);
    ASSERT_FALSE(surface.mScreens.empty());
    EXPECT_EQ(Narrow(surface.mScreens.back().mErrorText), c.error);
    String marker;
    ReadEnvironment(LoaderMarkerName(library.mHandle), marker);
    // A refused host must not clear a marker that belongs to another one.
    EXPECT_EQ(Narrow(marker), c.markerTaken ? "C:\\other\\tavrine.lod" : "");
    SetEnvironmentText(LoaderMarkerName(library.mHandle), u"");
  }
}

TEST_F(LoaderHostTest, FocusReachesTheGameAsActivationAndTheBackgroundRests) {
  UseLocalLoader();
  // Makes the tick at 10 the first frame, so focus changes after it can reach the game.
  mScript.readyAfter = 1;
  mHost.PrepareAndLoad(mSurface, 0);
  mHost.Tick(10);  // the focus is on the game before its first frame: not told
  mHost.Tick(20);
  mSurface.mFocus = GameFocus::kOnAncestor;  // the title bar: nothing changes
  mHost.Tick(30);
  mSurface.mFocus = GameFocus::kElsewhere;
  mHost.Tick(40);
  mHost.Tick(50);
  mSurface.mMinimised = true;
  mHost.Tick(60);
  // The window still counts as minimised here, yet the tick at 70 adds no rest: with the focus on
  // the game there is none.
  mSurface.mFocus = GameFocus::kOnGame;
  mHost.Tick(70);
  std::vector<std::string> activations;
  for (const std::string& line : mScript.journal) {
    // Matches only at the start of the line, and the space after the 6 keeps out numbers such as
    // 60.
    if (line.rfind("message 6 ", 0) == 0) activations.push_back(line);
  }
  // The game hears of changes only: 0 at the tick at 40, nothing at 50 or 60, and 1 at 70. The
  // rests are 10 for each of the two ticks in the background and 100 once minimised.
  EXPECT_EQ(activations, (std::vector<std::string>{"message 6 0", "message 6 1"}));
  EXPECT_EQ(mSurface.mRests, (std::vector<_dword>{10, 10, 100}));
}

TEST_F(LoaderHostTest, TheAnimationMovesOnAfterEightyThreeMilliseconds) {
  UseLocalLoader();
  // More updates than the test makes, so each tick paints a loading screen.
  mScript.readyAfter = 1000;
  mHost.PrepareAndLoad(mSurface, 0);
  std::vector<_dword> frames;
  for (_dword now : {50u, 83u, 84u, 134u, 184u, 200u}) {
    mHost.Tick(now);
    frames.push_back(mSurface.mScreens.back().mFrame);
  }
  // 50, then 83 (not over), 84 (over: frame 1, restart), +50, +50 (over).
  EXPECT_EQ(frames, (std::vector<_dword>{0, 0, 1, 1, 2, 2}));
  // Each of these 24 ticks comes more than 83 after the last step, first 300 - 184 = 116 and then
  // 100, so each moves the animation on. The frame number must still stay below kAnimationFrames.
  for (_dword now = 300; now < 300 + 24 * 100; now += 100) mHost.Tick(now);
  EXPECT_LT(mSurface.mScreens.back().mFrame, LoaderHost::kAnimationFrames);
}

TEST_F(LoaderHostTest, ReleaseTwiceIsHarmless) {
  UseLocalLoader();
  mHost.PrepareAndLoad(mSurface, 0);
  // The game was created but has drawn no frame yet; it still has to be deleted, and only once.
  mHost.Release(10);
  mHost.Release(20);
  EXPECT_EQ(mScript.freed, 1);
  EXPECT_EQ(std::count(mScript.journal.begin(), mScript.journal.end(), "delete"), 1);
  EXPECT_EQ(mSurface.mClosed, 1);  // the second release has no surface any more
  mHost.Tick(30);                   // and a tick without a game window does nothing
  EXPECT_EQ(mSurface.mScreens.size(), 0u);
  // Release also empties the source's loader file, so the directory chosen before no longer
  // applies.
  EXPECT_TRUE(mHost.Source().LoaderFile().IsEmpty());
}
