// What the server data show: the title bar's user, server and drop-down
// items, the server list window's label and list (current server selected,
// else the first), and the server list the switch and log-off read; server
// data from a refused https server show nothing.

#include "launcher/core/win32/ServerDataFlow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/common/LogCapture.h"
#include "engine/platform/TestHttpServer.h"
#include "launcher/core/LauncherState.h"
#include "launcher/core/ServerList.h"
#include "launcher/delivery/ServerData.h"
#include "ui/frame/FrameControls.h"
#include "ui/frame/win32/FrameWindowTestSupport.h"
#include "ui/main/MainWindow.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

class ServerDataFlowTest : public FrameWindowTest {
 protected:
  ServerDataFlowTest() {
    Eval("_launcher:newFrameWin(1, 'servers', 100, 100, 300, 200, 1)\n"
         "_launcher:addLabel(0, 10, 40, 200, 20, '', '', 0xFFFFFF, 16, 0, 1)\n"
         "_launcher:addComboBox(0, 10, 80, 200, 24, 'Tahoma', 0, 14, 0xFFFFFF, 1)\n");
    for (_long id : {1013, 1014, 1015}) {
      TitleBarItem item;
      item.mId = id;
      item.mVisibility = 0;
      MainWindow::Get().AddTitleBarItem(MainWindow::kLeftGroup, std::move(item));
    }
  }
  ~ServerDataFlowTest() override {
    MainWindow::Get().DestroyMenus();
    ServerList::Get().Clear();
  }

  static const TitleBarItem& Item(_long id) {
    for (const TitleBarItem& item : MainWindow::Get().mLeftMenus) {
      if (item.mId == id) return item;
    }
    static TitleBarItem none;
    return none;
  }

  static ServerData Data(const char16_t* current) {
    ServerData data;
    data.mUserName = u"player";
    data.mCurrentServer = current;
    data.mServerLogoffURL = u"http://g.test/logout";
    data.mServers = {{u"one", u"http://g.test/1", u"1"}, {u"two", u"http://g.test/2", u"2"}};
    return data;
  }
};

}  // namespace

TEST_F(ServerDataFlowTest, TitleBarServerListWindowAndServerListShowTheData) {
  ApplyServerData(Data(u"two"));
  EXPECT_EQ(std::u16string(Item(1015).mText.Str()), u"player");
  EXPECT_EQ(Item(1015).mVisibility, 255);
  EXPECT_EQ(Item(1014).mVisibility, 255);
  EXPECT_EQ(std::u16string(Item(1013).mText.Str()), u"two");
  EXPECT_EQ(Item(1013).mVisibility, 255);

  FrameWindow* frame = FrameWindow::Find(1);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(std::u16string(frame->Labels()[0].mText.Str()), u"two");
  ComboBoxControl* combo = FindComboBox(*frame, 0);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->ItemCount(), 2);
  EXPECT_EQ(combo->Selected(), 1);

  const ServerList& list = ServerList::Get();
  ASSERT_EQ(list.Count(), 2u);
  EXPECT_EQ(std::u16string(list.URL(1).Str()), u"http://g.test/2");
  EXPECT_EQ(std::u16string(list.mCurrentName.Str()), u"two");
  EXPECT_EQ(std::u16string(list.mLogoffURL.Str()), u"http://g.test/logout");

  // Shown again, the list is refilled, not doubled; without a current
  // server the first is selected and the server item keeps its text.
  ApplyServerData(Data(u""));
  EXPECT_EQ(combo->ItemCount(), 2);
  EXPECT_EQ(combo->Selected(), 0);
  EXPECT_EQ(std::u16string(Item(1013).mText.Str()), u"two");
  EXPECT_EQ(ServerList::Get().Count(), 2u);
}

// The player's session is in these data: a refused certificate ends the
// request before it goes out (the cookie never leaves), its text is logged
// once and nothing is read or shown.
TEST_F(ServerDataFlowTest, RefusedServerDataShowNothing) {
  ORVEX_REQUIRE_TLS_SERVER();
  LauncherState& state = LauncherState::Get();
  const InfoServerSettings savedInfo = state.mInfoServer;
  const String savedPlugin = state.mPluginSetupURL;
  const std::string id = UniqueId("server-data-refused");
  state.mInfoServer = InfoServerSettings();
  state.mInfoServer.mUrlTemplate = AsciiWide(TlsFileUrl(id, 200, 3, "127.0.0.7")).c_str();
  state.mPluginSetupURL = u"";
  LogCapture capture;
  StartGameDownloads(u"http://g.test/play?sid=1");
  ASSERT_TRUE(Eventually(
      [&] {
        TickGameDownloads();
        return capture.error.Count(u"[MC] Server data refused, contact") == 1;
      },
      20));
  for (int i = 0; i < 20; ++i) TickGameDownloads();
  StopGameDownloads();
  EXPECT_EQ(capture.error.Count(u"[MC] Server data refused, contact"), 1u);
  EXPECT_EQ(capture.error.Count(u"[WS] Web download refused, certificate expired or not yet valid"), 1u);
  EXPECT_EQ(capture.trace.Count(u"[MC] Server data done"), 0u);
  EXPECT_TRUE(Item(1015).mText.IsEmpty());
  EXPECT_EQ(Item(1015).mVisibility, 0);
  EXPECT_EQ(ServerList::Get().Count(), 0u);
  EXPECT_TRUE(ReadServerLog(id).requests.empty());
  state.mInfoServer = savedInfo;
  state.mPluginSetupURL = savedPlugin;
}
