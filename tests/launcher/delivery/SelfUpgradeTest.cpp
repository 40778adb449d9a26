// The self-upgrade chain on real files, with the downloads, the trust check
// and the process starts answered by a scripted system: which texts are
// taken as the published digest, what is downloaded, checked, started and
// deleted, how the old build is replaced and put back, and the program's
// copy in the data directory.

#include "launcher/delivery/SelfUpgrade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/DigestText.h"
#include "engine/platform/FileDigest.h"
#include "engine/platform/FileSystem.h"
#include "engine/common/LogCapture.h"
#include "engine/platform/TestDirectory.h"
#include "engine/platform/WholeFile.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

// The tests run the upgrade functions on files in a test directory, while ScriptedSystem answers
// their requests from preset fields and logs them in order. The fixture provides an old build at
// game/micro-client.exe and the new build's digest in published; a test adjusts the settings or
// the script, makes a call and compares the log, the started command lines and the files. The
// stages of the chain belong to different running programs, so a test moves to the next stage by
// pointing settings.mProgramPath at the file that would then be running. The clock is simulated
// and advances only when a message is handled.
std::string Narrow(StringPtr text) {
  std::string out;
  // The cast cuts each unit to its low byte, so only text within Latin-1 keeps its meaning here.
  for (const _char* c = text.Str(); *c != 0; ++c) out += char(*c);
  return out;
}
// Each char becomes one unit without any decoding, so only ASCII comes through unchanged.
String Wide(const std::string& text) { return String(std::u16string(text.begin(), text.end()).c_str()); }

// Records every request; the answers are set by the test.
class ScriptedSystem : public UpgradeSystem {
 public:
  explicit ScriptedSystem(const TestDirectory& dir) : mDir(dir) {}

  void Report(const String& url) override { mCalls.push_back("report " + Narrow(url)); }
  String FetchText(const String& url) override {
    mCalls.push_back("fetch " + Narrow(url));
    return mText;
  }
  _bool Download(const String& url, const String& file) override {
    mCalls.push_back("download " + Narrow(url));
    mDownloaded = Narrow(file);
    if (mPublished != nullptr) mDir.Put(Relative(file), *mPublished);
    return !mUserCloses;
  }
  _bool Hold(const String& file) override {
    mHeld = mHoldable ? file : String();
    return mHoldable;
  }
  String HeldDigest() override {
    const Digest digest = FileDigest(mHeld);
    return digest.IsZero() ? String() : DigestToText(digest);
  }
  _bool HeldTrusted() override {
    mCalls.push_back("trust " + Relative(mHeld));
    return mTrusted;
  }
  void ReleaseHeld() override { mHeld = u""; }
  // What the hold of the running program gives: its bytes when the hold was
  // taken, whatever the file holds now.
  _bool ReadProgram(NamedByteBuffer& bytes) override {
    ++mProgramReads;
    if (mHeldProgram != nullptr) return bytes.Attach(mHeldProgram->data(), _dword(mHeldProgram->size()), _true);
    return ReadWholeFile(sSettings->mProgramPath, bytes);
  }
  void ReleaseProgram() override { mCalls.push_back("release program"); }
  _bool StartConfirmed(const String& commandLine) override {
    mStarts.push_back(Narrow(commandLine));
    // What the target holds when it starts.
    if (!mWatched.empty()) mStartedBytes.push_back(mDir.Get(mWatched));
    const _bool started = mStartAnswers.empty() ? _true : mStartAnswers.front();
    if (!mStartAnswers.empty()) mStartAnswers.erase(mStartAnswers.begin());
    return started;
  }
  _bool ReplaceByMove(StringPtr source, StringPtr target) override {
    if (mMoveFailures > 0) {
      --mMoveFailures;
      return _false;
    }
    return Orvex::ReplaceByMove(source, target);
  }
  void SetProgress(_float fraction) override { mProgress.push_back(fraction); }
  void HandleOneMessage() override { mNow += 100; }
  _dword Now() override { return mNow; }
  void Checkpoint(const char* step) override { mCalls.push_back(std::string("at ") + step); }
  void CreateShortcut(const String& name, const String& target) override {
    mCalls.push_back("shortcut " + Narrow(name) + " -> " + Relative(target));
  }

  // A path below the test directory, relative and with '/'.
  std::string Relative(StringPtr path) const {
    std::string text = Narrow(path);
    const std::string root = Narrow(mDir.Path().c_str()) + "\\";
    // Only a leading root is cut off; a path outside the test directory keeps its full text and so
    // fails a comparison with a relative one.
    if (text.compare(0, root.size(), root) == 0) text = text.substr(root.size());
    for (char& c : text) {
      if (c == '\\') c = '/';
    }
    return text;
  }
  bool Called(const std::string& prefix) const {
    for (const std::string& call : mCalls) {
      // Matching the start of an entry lets a test ask for "download" without giving the address.
      // The checkpoint after a download is logged as "at downloaded" and therefore does not count
      // as one.
      if (call.compare(0, prefix.size(), prefix) == 0) return true;
    }
    return false;
  }

  static const UpgradeSettings* sSettings;
  const TestDirectory& mDir;
  String mHeld;
  bool mHoldable = true;
  const std::string* mHeldProgram = nullptr;
  int mProgramReads = 0;
  String mText;
  // Not owned: the string must outlive the system's last Download call. Tests point it at other
  // bytes to imitate a server whose file does not match its digest.
  const std::string* mPublished = nullptr;
  bool mUserCloses = false;
  bool mTrusted = true;
  std::vector<bool> mStartAnswers;
  int mMoveFailures = 0;
  // Relative to the test directory; while it is empty, starts record no bytes.
  std::string mWatched;
  _dword mNow = 1000;
  std::vector<std::string> mCalls;
  std::vector<std::string> mStarts;
  std::vector<std::string> mStartedBytes;
  std::vector<_float> mProgress;
  std::string mDownloaded;
};

const UpgradeSettings* ScriptedSystem::sSettings = nullptr;

class SelfUpgradeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ScriptedSystem::sSettings = &settings;
    dir.Put("game/micro-client.exe", oldBuild);
    dir.Put("site/build.exe", newBuild);
    published = Narrow(DigestToText(FileDigest(P(dir.Path("site/build.exe")))));
    settings.mProgramPath = dir.Path("game/micro-client.exe").c_str();
    settings.mProfile = dir.Path("profile").c_str();
    settings.mAppName = u"demo";
    settings.mFileName = u"demogame";
    settings.mTitle = u"Demo";
    settings.mUpgradeURL = u"http://site/files/build.exe";
    settings.mUpgradeMD5URL = u"http://site/files/build.exe.md5";
    settings.mReportURL = u"http://site/report?c=1";
    settings.mCopyWindow = _true;
    system.mPublished = &newBuild;
  }
  std::string UpgradeFile(const std::string& digest) { return "profile/orvex/demo/demogame[" + digest + "].exe"; }

  // Members are constructed in the order of declaration and destroyed in reverse. The system keeps
  // a reference to dir, so dir has to stay ahead of it.
  TestDirectory dir;
  const std::string oldBuild = "MZ old build";
  const std::string newBuild = "MZ new build, a little longer";
  std::string published;
  UpgradeSettings settings;
  ScriptedSystem system{dir};
};

}  // namespace

TEST(DigestTextCheck, OnlyThirtyTwoHexadecimalDigits) {
  const struct {
    const char16_t* text;
    bool taken;
  } cases[] = {
      {u"0123456789abcdef0123456789ABCDEF", true},
      {u"0123456789abcdef0123456789abcdef\n", false},  // 33 units
      {u"0123456789abcdef0123456789abcde", false},
      {u"0123456789abcdef0123456789abcdeg", false},
      {u"..\\..\\..\\windows\\system32\\x.dll", false},
      {u"0123456789abcdef 123456789abcdef", false},
      {u"", false},
  };
  // The texts with a space and with "g" are 32 units long, so the length alone cannot refuse them;
  // each character has to be looked at.
  for (const auto& c : cases) EXPECT_EQ(bool(IsDigestText(c.text)), c.taken) << Narrow(c.text);
}

TEST_F(SelfUpgradeTest, ANewerBuildIsDownloadedCheckedAndStartedWithCopy) {
  system.mText = Wide(published);
  settings.mPassArgs = u"/noshortcut";
  EXPECT_TRUE(CheckForUpgrade(settings, system));
  // The whole log is compared, so the order counts too: the report goes out before the digest is
  // fetched, and trust is asked about the file only once it has been downloaded.
  const std::vector<std::string> calls = {"report http://site/report?c=1", "fetch http://site/files/build.exe.md5",
                                          "download http://site/files/build.exe", "at downloaded",
                                          "trust " + UpgradeFile(published)};
  EXPECT_EQ(system.mCalls, calls);
  EXPECT_EQ(dir.Get(UpgradeFile(published)), newBuild);
  ASSERT_EQ(system.mStarts.size(), 1u);
  // The passed arguments stay ahead of /copy, and the path behind /copy tells the new build which
  // program to replace.
  EXPECT_EQ(system.mStarts[0], "\"" + Narrow(dir.Path(UpgradeFile(published)).c_str()) + "\" /noshortcut /copy " +
                                   Narrow(settings.mProgramPath));
  EXPECT_EQ(system.mProgress, (std::vector<_float>{0.1f, 0.9f}));
}

// Every way the check ends without a start: the running build goes on, no
// downloaded file stays behind, and the bar ends at 0.9.
TEST_F(SelfUpgradeTest, RefusedUpgradesLeaveNothingAndStartNothing) {
  const std::string wrongBytes = "MZ not the published build";
  const std::string upper = [&] {
    std::string text = published;
    for (char& c : text) c = char(toupper(c));
    return text;
  }();
  const std::string local = Narrow(DigestToText(FileDigest(settings.mProgramPath)));
  const struct {
    const char* what;
    std::string text;
    const std::string* bytes;
    bool trusted;
    bool userCloses;
    bool starts;
    bool downloads;
  } cases[] = {
      {"no text", "", &newBuild, true, false, true, false},
      {"33 characters", published + "\n", &newBuild, true, false, true, false},
      {"not hexadecimal", "../../../../../../../windows/x.dll", &newBuild, true, false, true, false},
      {"the running build", local, &newBuild, true, false, true, false},
      {"other letter case", upper, &newBuild, true, false, true, true},
      {"other bytes", published, &wrongBytes, true, false, true, true},
      {"not trusted", published, &newBuild, false, false, true, true},
      {"user closed", published, &newBuild, true, true, true, true},
      {"exits at once", published, &newBuild, true, false, false, true},
      {"cannot be held", published, &newBuild, true, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedSystem run(dir);
    run.mText = Wide(c.text);
    run.mPublished = c.bytes;
    run.mTrusted = c.trusted;
    run.mUserCloses = c.userCloses;
    run.mStartAnswers = {c.starts};
    const bool holdable = c.what != std::string("cannot be held");
    run.mHoldable = holdable;
    EXPECT_FALSE(CheckForUpgrade(settings, run));
    EXPECT_EQ(run.Called("download"), c.downloads);
    if (c.downloads) {
      EXPECT_FALSE(dir.IsFile(run.Relative(Wide(run.mDownloaded))));
    }
    EXPECT_EQ(run.mStarts.size(), c.what == std::string("exits at once") ? 1u : 0u);
    EXPECT_EQ(run.Called("trust"), holdable && !c.userCloses && c.bytes == &newBuild && c.text == published);
    EXPECT_EQ(Narrow(run.mHeld), "");  // every hold ended
    ASSERT_FALSE(run.mProgress.empty());
    EXPECT_EQ(run.mProgress.back(), 0.9f);
    EXPECT_EQ(dir.Get("game/micro-client.exe"), oldBuild);
  }
}

TEST_F(SelfUpgradeTest, NoAutoUpgradeStillReportsAndNoCopyWindowDoesNothing) {
  // The switch is recognised behind another word of the line, and it takes effect after the report
  // but before the digest is fetched.
  settings.mSwitchLine = u"mclog noautoupgrade";
  EXPECT_FALSE(CheckForUpgrade(settings, system));
  EXPECT_EQ(system.mCalls, std::vector<std::string>{"report http://site/report?c=1"});
  EXPECT_EQ(system.mProgress, std::vector<_float>{0.9f});

  // The word is case-sensitive.
  settings.mSwitchLine = u"NoAutoUpgrade";
  system.mCalls.clear();
  // An empty reply ends the check right after the fetch, which is enough to show that the switch
  // was not recognised.
  system.mText = u"";
  CheckForUpgrade(settings, system);
  EXPECT_TRUE(system.Called("fetch"));

  ScriptedSystem quiet(dir);
  settings.mCopyWindow = _false;
  EXPECT_FALSE(CheckForUpgrade(settings, quiet));
  EXPECT_TRUE(quiet.mCalls.empty());
  EXPECT_TRUE(quiet.mProgress.empty());
}

TEST_F(SelfUpgradeTest, ARunningBuildThatIsPublishedRemovesItsLeftoverDownload) {
  const std::string local = Narrow(DigestToText(FileDigest(settings.mProgramPath)));
  // The running build's own digest names this file, as if an earlier upgrade had downloaded the
  // build that now runs. Nothing newer is published, so the check only cleans up.
  dir.Put(UpgradeFile(local), oldBuild);
  system.mText = Wide(local);
  EXPECT_FALSE(CheckForUpgrade(settings, system));
  EXPECT_FALSE(dir.IsFile(UpgradeFile(local)));
  EXPECT_FALSE(system.Called("download"));
}

// Copy mode, run by the new build from its download.
TEST_F(SelfUpgradeTest, CopyModeReplacesTheOldBuildByOneMoveAndKeepsABackup) {
  dir.Put(UpgradeFile(published), newBuild);
  settings.mProgramPath = dir.Path(UpgradeFile(published)).c_str();
  const String target = dir.Path("game/micro-client.exe").c_str();
  system.mWatched = "game/micro-client.exe";
  EXPECT_TRUE(CopyOver(settings, target, system));
  EXPECT_EQ(dir.Get("game/micro-client.exe"), newBuild);
  EXPECT_EQ(dir.Get("game/micro-client.exe.old"), oldBuild);
  EXPECT_FALSE(dir.IsFile("game/micro-client.exe.new"));
  ASSERT_EQ(system.mStarts.size(), 1u);
  // No passArgs leaves two spaces.
  EXPECT_EQ(system.mStarts[0], "\"" + Narrow(target) + "\"  /delete " + Narrow(settings.mProgramPath));
  EXPECT_EQ(system.mStartedBytes, std::vector<std::string>{newBuild});
  EXPECT_EQ(system.mCalls, (std::vector<std::string>{"at copying", "at replaced"}));

  // Delete mode, run by the replaced program: the download goes, the
  // backup stays until the new build reaches its first stage.
  settings.mProgramPath = target;
  DeleteOld(settings, dir.Path(UpgradeFile(published)).c_str(), system);
  EXPECT_FALSE(dir.IsFile(UpgradeFile(published)));
  EXPECT_EQ(dir.Get("game/micro-client.exe.old"), oldBuild);
  EXPECT_EQ(dir.Get("game/micro-client.exe"), newBuild);
  ConfirmUpgrade(settings);
  EXPECT_FALSE(dir.IsFile("game/micro-client.exe.old"));
  EXPECT_EQ(dir.Get("game/micro-client.exe"), newBuild);
}

TEST_F(SelfUpgradeTest, CopyModeInstallsTheHeldBytesNotWhatThePathHoldsNow) {
  dir.Put(UpgradeFile(published), newBuild);
  settings.mProgramPath = dir.Path(UpgradeFile(published)).c_str();
  // Someone changed the download's file after it was checked and held.
  const std::string checked = newBuild;
  dir.Put(UpgradeFile(published), "MZ swapped in after the check");
  system.mHeldProgram = &checked;
  EXPECT_TRUE(CopyOver(settings, dir.Path("game/micro-client.exe").c_str(), system));
  EXPECT_EQ(dir.Get("game/micro-client.exe"), checked);
  EXPECT_EQ(system.mProgramReads, 1);
}

// A new build that reported in and then failed, hung or lost its copy-mode
// starter: the next normal start finds the backup and puts it back.
TEST_F(SelfUpgradeTest, AStartThatFindsTheBackupPutsTheOldBuildBackAndRecordsTheFailedOne) {
  dir.Put("game/micro-client.exe", newBuild);
  dir.Put("game/micro-client.exe.old", oldBuild);
  settings.mPassArgs = u"/noshortcut";
  LogCapture log;
  EXPECT_TRUE(RollBackUnconfirmed(settings, system));
  EXPECT_EQ(dir.Get("game/micro-client.exe"), oldBuild);
  EXPECT_FALSE(dir.IsFile("game/micro-client.exe.old"));
  // The failed build is moved aside (it may still run), its digest kept.
  EXPECT_EQ(dir.Get("game/micro-client.exe.failed"), newBuild);
  EXPECT_EQ(dir.Get("game/micro-client.exe.rolledback"), published);
  EXPECT_EQ(Narrow(RolledBackDigest(settings.mProgramPath)), published);
  EXPECT_EQ(log.trace.Count(u"[MC] Build md5 " + std::u16string(published.begin(), published.end()) +
                            u" in " + dir.Path("game/micro-client.exe") + u" never completed a start"),
            1u);
  EXPECT_EQ(system.mStarts,
            std::vector<std::string>{"\"" + Narrow(settings.mProgramPath) + "\" /noshortcut"});
  EXPECT_EQ(system.mCalls, (std::vector<std::string>{"release program", "at rolledback"}));

  // Once the old build runs again, the aside file is a leftover.
  RemoveUpgradeLeftovers(settings);
  EXPECT_FALSE(dir.IsFile("game/micro-client.exe.failed"));

  // The same build published again is not tried; another one is.
  ScriptedSystem again(dir);
  again.mText = Wide(published);
  EXPECT_FALSE(CheckForUpgrade(settings, again));
  EXPECT_FALSE(again.Called("download"));
  EXPECT_EQ(log.trace.Count(u"was rolled back, it is not tried again"), 1u);
  ScriptedSystem other(dir);
  other.mText = u"0123456789abcdef0123456789abcdef";
  CheckForUpgrade(settings, other);
  EXPECT_TRUE(other.Called("download"));
}

TEST_F(SelfUpgradeTest, ABackupOfTheRunningBuildOrNoBackupStartsNothing) {
  ScriptedSystem none(dir);
  EXPECT_FALSE(RollBackUnconfirmed(settings, none));
  EXPECT_EQ(none.mProgramReads, 0);
  // An interrupted copy left a copy of this very build: it merely goes.
  dir.Put("game/micro-client.exe.old", oldBuild);
  EXPECT_FALSE(RollBackUnconfirmed(settings, system));
  EXPECT_FALSE(dir.IsFile("game/micro-client.exe.old"));
  EXPECT_TRUE(system.mStarts.empty());
  EXPECT_FALSE(dir.IsFile("game/micro-client.exe.rolledback"));
}

TEST_F(SelfUpgradeTest, OnlyADigestTextIsTakenFromTheRollbackRecord) {
  const std::string digest = "0123456789abcdef0123456789abcdef";
  for (const std::string& record : {digest + "\n", std::string("../../windows/system32/evil.dll.........."),
                                    digest.substr(1), std::string(100000, 'a'), std::string()}) {
    dir.Put("game/micro-client.exe.rolledback", record);
    EXPECT_EQ(Narrow(RolledBackDigest(settings.mProgramPath)), "") << record.substr(0, 40);
  }
  dir.Put("game/micro-client.exe.rolledback", digest);
  EXPECT_EQ(Narrow(RolledBackDigest(settings.mProgramPath)), digest);
}

TEST_F(SelfUpgradeTest, ANewBuildThatDoesNotStartIsRolledBack) {
  dir.Put(UpgradeFile(published), newBuild);
  settings.mProgramPath = dir.Path(UpgradeFile(published)).c_str();
  const String target = dir.Path("game/micro-client.exe").c_str();
  system.mWatched = "game/micro-client.exe";
  system.mStartAnswers = {false, true};
  EXPECT_TRUE(CopyOver(settings, target, system));
  // The new build first, then the old one put back, both told to delete
  // the download.
  EXPECT_EQ(system.mStartedBytes, (std::vector<std::string>{newBuild, oldBuild}));
  ASSERT_EQ(system.mStarts.size(), 2u);
  EXPECT_EQ(system.mStarts[0], system.mStarts[1]);
  EXPECT_NE(system.mStarts[1].find("/delete " + Narrow(settings.mProgramPath)), std::string::npos);
  EXPECT_EQ(dir.Get("game/micro-client.exe"), oldBuild);
  EXPECT_FALSE(dir.IsFile("game/micro-client.exe.old"));
  // ... and that build is not tried again.
  EXPECT_EQ(dir.Get("game/micro-client.exe.rolledback"), published);

  // Neither starts: the new build goes on from its download.
  dir.Put("game/micro-client.exe", oldBuild);
  ScriptedSystem none(dir);
  none.mStartAnswers = {false, false};
  EXPECT_FALSE(CopyOver(settings, target, none));
  EXPECT_EQ(dir.Get("game/micro-client.exe"), oldBuild);
}

TEST_F(SelfUpgradeTest, CopyModeRetriesAFileInUseForThreeSecondsThenLeavesIt) {
  dir.Put(UpgradeFile(published), newBuild);
  settings.mProgramPath = dir.Path(UpgradeFile(published)).c_str();
  const String target = dir.Path("game/micro-client.exe").c_str();

  // Held for a while: a later try succeeds.
  system.mMoveFailures = 5;
  EXPECT_TRUE(CopyOver(settings, target, system));
  EXPECT_EQ(dir.Get("game/micro-client.exe"), newBuild);

  // Read-only leftovers of an interrupted run are no obstacle.
  dir.Put("game/micro-client.exe", oldBuild);
  dir.Put("game/micro-client.exe.old", "stale");
  dir.Put("game/micro-client.exe.new", "MZ half");
  // Windows does not delete or overwrite a file marked read-only, so the attribute has to be dealt
  // with on both leftovers before their names can be used again.
  dir.MakeReadOnly("game/micro-client.exe.old");
  dir.MakeReadOnly("game/micro-client.exe.new");
  ScriptedSystem again(dir);
  EXPECT_TRUE(CopyOver(settings, target, again));
  EXPECT_EQ(dir.Get("game/micro-client.exe"), newBuild);
  // The stale backup has given way to the build just replaced; otherwise a rollback would bring
  // back the wrong bytes.
  EXPECT_EQ(dir.Get("game/micro-client.exe.old"), oldBuild);

  // Held for good: the old build stays whole, nothing is left beside it.
  dir.Put("game/micro-client.exe", oldBuild);
  RemoveFile(dir.Path("game/micro-client.exe.old").c_str());
  dir.Put("game/micro-client.exe.old", "stale");
  ScriptedSystem held(dir);
  // More refusals than there are tries within the time limit, so no move succeeds in this run.
  held.mMoveFailures = 1000;
  EXPECT_FALSE(CopyOver(settings, target, held));
  // The clock began at 1000, so the difference is the time spent retrying. It moves in steps of
  // 100 and can overshoot the limit; two steps are allowed for that.
  EXPECT_GE(held.mNow - 1000, kUpgradeRetryMilliseconds);
  EXPECT_LE(held.mNow - 1000, kUpgradeRetryMilliseconds + 200);
  EXPECT_TRUE(held.mStarts.empty());
  EXPECT_EQ(dir.Get("game/micro-client.exe"), oldBuild);
  EXPECT_FALSE(dir.IsFile("game/micro-client.exe.new"));
  // The stale backup goes as well, although this run replaced nothing.
  EXPECT_FALSE(dir.IsFile("game/micro-client.exe.old"));

  // The same bytes already there: nothing to do, nothing started.
  dir.Put("game/micro-client.exe", newBuild);
  ScriptedSystem same(dir);
  EXPECT_FALSE(CopyOver(settings, target, same));
  EXPECT_TRUE(same.mStarts.empty());
  // Not even the "at copying" checkpoint is reached: the bytes are compared before any work
  // begins.
  EXPECT_TRUE(same.mCalls.empty());
}

TEST_F(SelfUpgradeTest, LeftoversOfAnInterruptedChainAreRemovedButNotTheBackup) {
  dir.Put("game/micro-client.exe.new", "MZ half wri");
  dir.Put("game/micro-client.exe.old", oldBuild);
  RemoveUpgradeLeftovers(settings);
  EXPECT_FALSE(dir.IsFile("game/micro-client.exe.new"));
  // The backup is the rollback's, decided by RollBackUnconfirmed.
  EXPECT_TRUE(dir.IsFile("game/micro-client.exe.old"));
  EXPECT_EQ(dir.Get("game/micro-client.exe"), oldBuild);
  // Delete mode without a path does nothing.
  DeleteOld(settings, u"", system);
  EXPECT_TRUE(system.mCalls.empty());
}

TEST_F(SelfUpgradeTest, InstallSelfCopiesOnceAndAlwaysMakesTheShortcut) {
  const String data = dir.Path("data").c_str();
  std::filesystem::create_directories(dir.Native("data"));
  InstallSelf(settings, data, system);
  // The copy takes its name from mFileName, while the shortcut is labelled with mTitle.
  EXPECT_EQ(dir.Get("data/demogame.exe"), oldBuild);
  EXPECT_FALSE(dir.IsFile("data/demogame.exe.new"));
  EXPECT_EQ(system.mCalls, std::vector<std::string>{"shortcut Demo -> data/demogame.exe"});

  // The same bytes there: the shortcut only.
  const auto written = std::filesystem::last_write_time(dir.Native("data/demogame.exe"));
  system.mCalls.clear();
  InstallSelf(settings, data, system);
  EXPECT_EQ(std::filesystem::last_write_time(dir.Native("data/demogame.exe")), written);
  EXPECT_EQ(system.mCalls, std::vector<std::string>{"shortcut Demo -> data/demogame.exe"});

  // Started from that copy: nothing at all.
  system.mCalls.clear();
  settings.mProgramPath = dir.Path("data/demogame.exe").c_str();
  InstallSelf(settings, data, system);
  EXPECT_TRUE(system.mCalls.empty());
}
