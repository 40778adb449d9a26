// Changing the server from the server list's drop-down list (1124) and
// logging off (1125), sent to the real main window: another server restarts
// the launcher's page there, the current server asks first (confirmation
// window or yes/no box), a selection outside the list is ignored, and
// log-off prefers the server's own log-off address.

#include "launcher/core/win32/ServerSwitch.h"

#include <gtest/gtest.h>

#include "launcher/core/LauncherMessages.h"
#include "launcher/core/win32/BoxAnswer.h"
#include "launcher/core/win32/LauncherCommandsTestSupport.h"
#include "ui/frame/FrameControls.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

int sRefreshes = 0;

class ServerSwitchTest : public LauncherCommandsTest {
 protected:
  ServerSwitchTest() {
    CreateMain();
    sRefreshes = 0;
    InstallConfirmedActions(nullptr, [] { ++sRefreshes; });
    LauncherState::Get().mSameServerPrompt = u"Same server again?";
    ServerList& servers = ServerList::Get();
    servers.Add(u"Moon", u"http://site/moon?s=1", u"1");
    servers.Add(u"Sun", u"http://site/sun?s=2", u"2");
    servers.mCurrentName = u"Moon";
    // The list shows one entry more than the server list holds.
    for (const char16_t* name : {u"Moon", u"Sun", u"Stale"}) List().AddItem(name);
  }
  static ComboBoxControl& List() { return *FindComboBox(*FrameWindow::Find(1), 0); }
  static void Choose(_long index) {
    ASSERT_TRUE(List().Select(index));
    ::SendMessageW(Main(), _WM_CHANGE_SERVER, 1, 0);
  }
  static std::u16string Label0() { return std::u16string(FrameWindow::Find(1)->Labels()[0].mText.Str()); }
};

}  // namespace

TEST_F(ServerSwitchTest, AnotherServerRestartsThePageThere) {
  Choose(1);
  ASSERT_EQ(sSwitches.size(), 1u);
  EXPECT_EQ(sSwitches[0].mURL, u"http://site/sun?s=2");
  EXPECT_TRUE(sSwitches[0].mRestart);
  EXPECT_TRUE(DropQuit());
  EXPECT_EQ(std::u16string(ServerList::Get().mCurrentName.Str()), u"Sun");
  EXPECT_EQ(Label0(), u"Sun");
  EXPECT_EQ(log.trace.Count(u"[MC] Change server to Sun"), 1u);

  // An entry past the server list, and a drop-down list that is not there.
  Choose(2);
  ::SendMessageW(Main(), _WM_CHANGE_SERVER, 1, 5);
  ::SendMessageW(Main(), _WM_CHANGE_SERVER, 9, 0);
  EXPECT_EQ(sSwitches.size(), 1u);
  EXPECT_FALSE(DropQuit());
}

// The current server asks in the confirmation window, whose yes refreshes.
TEST_F(ServerSwitchTest, TheCurrentServerAsksInTheConfirmationWindow) {
  Choose(0);
  EXPECT_TRUE(sSwitches.empty());
  EXPECT_FALSE(DropQuit());
  EXPECT_TRUE(Visible(Window(3)));
  EXPECT_EQ(std::u16string(FrameWindow::Find(3)->Labels()[1].mText.Str()), u"Same server again?");
  EXPECT_EQ(LauncherState::Get().mPendingConfirm, _CONFIRM_REFRESH);
  ::SendMessageW(Main(), _WM_CONFIRM, 3, 0);
  EXPECT_EQ(sRefreshes, 1);
  EXPECT_FALSE(Visible(Window(3)));
}

// Without the confirmation window a yes/no box asks: no keeps the server,
// yes restarts the page at it.
TEST_F(ServerSwitchTest, TheCurrentServerAsksInABoxWithoutTheConfirmationWindow) {
  FrameWindow::Find(3)->Destroy();
  {
    BoxAnswer no(IDNO);
    Choose(0);
  }
  EXPECT_TRUE(sSwitches.empty());
  EXPECT_FALSE(DropQuit());
  {
    BoxAnswer yes(IDYES);
    Choose(0);
  }
  ASSERT_EQ(sSwitches.size(), 1u);
  EXPECT_EQ(sSwitches[0].mURL, u"http://site/moon?s=1");
  EXPECT_TRUE(sSwitches[0].mRestart);
  EXPECT_TRUE(DropQuit());
  EXPECT_EQ(log.trace.Count(u"[MC] Change server to Moon"), 2u);
}

// Log-off leaves for the server's log-off address when it gave one, else
// for the script's; with neither nothing happens.
TEST_F(ServerSwitchTest, LogOffPrefersTheServersAddress) {
  const struct {
    const char16_t* server;
    const char16_t* script;
    const char16_t* expected;  // null: nothing happens
  } cases[] = {
      {u"http://site/server-logout", u"http://site/logout", u"http://site/server-logout"},
      {u"", u"http://site/logout", u"http://site/logout"},
      {u"", u"", nullptr},
  };
  for (const auto& c : cases) {
    sSwitches.clear();
    ServerList::Get().mLogoffURL = c.server;
    LauncherState::Get().mLogoffURL = c.script;
    EXPECT_EQ(::SendMessageW(Main(), _WM_LOGOFF, 0, 0), 0);
    if (c.expected == nullptr) {
      EXPECT_TRUE(sSwitches.empty());
      EXPECT_FALSE(DropQuit());
      continue;
    }
    ASSERT_EQ(sSwitches.size(), 1u);
    EXPECT_EQ(sSwitches[0].mURL, c.expected);
    EXPECT_FALSE(sSwitches[0].mRestart);
    EXPECT_TRUE(DropQuit());
  }
  EXPECT_TRUE(mHost.Forwarded(_WM_LOGOFF).empty());
}

TEST(ServerListTest, NamesAddressesAndIdsStayParallel) {
  ServerList list;
  EXPECT_TRUE(list.Add(u"Moon", u"http://site/moon", u"1"));
  EXPECT_FALSE(list.Add(u"", u"http://site/none"));
  EXPECT_FALSE(list.Add(u"Nowhere", u""));
  EXPECT_TRUE(list.Add(u"Sun", u"http://site/sun"));
  ASSERT_EQ(list.Count(), 2u);
  EXPECT_EQ(std::u16string(list.URL(list.Find(u"Sun")).Str()), u"http://site/sun");
  EXPECT_EQ(std::u16string(list.Id(0).Str()), u"1");
  EXPECT_EQ(list.Find(u"sun"), Array<String>::kNoIndex);
  EXPECT_EQ(std::u16string(list.Name(7).Str()), u"");
  list.mCurrentName = u"Sun";
  list.mLogoffURL = u"http://site/out";
  list.Clear();
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_TRUE(list.mCurrentName.IsEmpty());
  EXPECT_TRUE(list.mLogoffURL.IsEmpty());
}
