// Moving the game's files out of the browser's protected-mode store: only a
// launcher started from the store of its own install directory copies, and
// then the game's files and the program itself, on a worker thread.

#include "launcher/delivery/ProtectedStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "engine/platform/TestDirectory.h"

using namespace Orvex;
using Orvex::Testing::P;
using Orvex::Testing::TestDirectory;

namespace {

std::u16string Text(const String& text) { return std::u16string(text.Str(), text.Length()); }

// The store of install below the test's profile, filled with the game's
// files (and a file that is not the game's).
struct StoreLayout {
  explicit StoreLayout(const TestDirectory& dir) {
    move.mProfile = P(dir.Path("profile"));
    move.mInstallDirectory = P(dir.Path("install"));
    move.mAppName = u"MyGame";
    move.mFileName = u"MyGameClient";
    move.mProgramPath = P(dir.Path("program.exe"));
    store = Text(ProtectedStorePath(move.mProfile, move.mInstallDirectory));
    move.mStartupDirectory = store.c_str();
    dir.Put("program.exe", "program bytes");
    for (const char* name : {"install.inf", "tavrine.lod", "tavrine.oob", "MyGame.ooc", "MyGame.ood", "MyGame.oob",
                             "notes.txt"}) {
      Put(name, std::string("store ") + name);
    }
  }
  // Engine paths use '\\'; the test writes through the standard library.
  static void WriteAt(const std::u16string& path, const std::string& bytes) {
    std::u16string native = path;
    for (char16_t& c : native) {
      if (c == u'\\') c = u'/';
    }
    const std::filesystem::path file(native);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }
  void Put(const std::string& name, const std::string& bytes) const {
    WriteAt(store + u"\\" + std::u16string(name.begin(), name.end()), bytes);
  }
  ProtectedStoreMove move;
  std::u16string store;
};

}  // namespace

TEST(ProtectedStoreTest, StorePathDropsTheDriveColon) {
  EXPECT_EQ(u"C:\\Users\\p\\AppData\\Local\\Microsoft\\Windows\\Temporary Internet Files\\Virtualized\\"
            u"C\\Users\\p\\orvex\\MyGame",
            Text(ProtectedStorePath(u"C:\\Users\\p", u"C:\\Users\\p\\orvex\\MyGame")));
}

TEST(ProtectedStoreTest, StartedFromTheStoreCopiesTheGameFilesAndTheProgram) {
  TestDirectory dir;
  StoreLayout layout(dir);

  EXPECT_TRUE(StartedFromProtectedStore(layout.move));
  EXPECT_TRUE(MoveFromProtectedStore(layout.move));

  for (const char* name : {"install.inf", "tavrine.lod", "tavrine.oob", "MyGame.ooc", "MyGame.ood"}) {
    EXPECT_EQ(std::string("store ") + name, dir.Get(std::string("install/") + name)) << name;
  }
  EXPECT_EQ("program bytes", dir.Get("install/MyGameClient.exe"));
  EXPECT_FALSE(dir.IsFile("install/MyGame.oob"));
  EXPECT_FALSE(dir.IsFile("install/notes.txt"));
}

TEST(ProtectedStoreTest, StartedElsewhereDoesNothing) {
  struct Case {
    const char* what;
    std::u16string startup;  // "" = the install directory itself
  };
  for (const Case& c : {Case{"normal start", u"elsewhere"}, Case{"from the install directory", u""}}) {
    SCOPED_TRACE(c.what);
    TestDirectory dir;
    StoreLayout layout(dir);
    layout.move.mStartupDirectory =
        c.startup.empty() ? layout.move.mInstallDirectory : String(P(dir.Path("elsewhere")));
    EXPECT_FALSE(StartedFromProtectedStore(layout.move));
    EXPECT_FALSE(MoveFromProtectedStore(layout.move));
    EXPECT_FALSE(dir.IsDirectory("install"));
  }
}

TEST(ProtectedStoreTest, TheTaskReportsCompletionFromItsWorker) {
  TestDirectory dir;
  StoreLayout layout(dir);
  ProtectedStoreTask task(layout.move);
  task.Start();
  for (int i = 0; i < 500 && !task.Done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(task.Done());
  EXPECT_TRUE(task.ProgramCopied());
  EXPECT_EQ("program bytes", dir.Get("install/MyGameClient.exe"));

  // A normal start finishes at once, having copied nothing.
  layout.move.mStartupDirectory = P(dir.Path());
  ProtectedStoreTask idle(layout.move);
  idle.Start();
  for (int i = 0; i < 500 && !idle.Done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(idle.Done());
  EXPECT_FALSE(idle.ProgramCopied());
}

TEST(ProtectedStoreTest, TheDoneSignalComesOnceTheTaskIsDone) {
  TestDirectory dir;
  StoreLayout layout(dir);
  ProtectedStoreTask task(layout.move);
  std::promise<bool> signalled;
  int calls = 0;
  task.SetDoneSignal([&] {
    ++calls;
    signalled.set_value(task.Done() && task.ProgramCopied());
  });
  task.Start();
  std::future<bool> seen = signalled.get_future();
  ASSERT_EQ(std::future_status::ready, seen.wait_for(std::chrono::seconds(5)));
  // Done and its result are already visible to whoever the signal wakes.
  EXPECT_TRUE(seen.get());
  EXPECT_EQ("program bytes", dir.Get("install/MyGameClient.exe"));
  EXPECT_EQ(1, calls);
}
