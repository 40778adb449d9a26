// Messages that carry a pointer act only when sent from the window's own
// thread: from another process or thread, or posted, they are ignored.

#include "engine/platform/win32/PointerMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/common/LogCapture.h"
#include "engine/platform/win32/ProcessStart.h"
#include "launcher/core/win32/ChildProcess.h"
#include "ui/frame/win32/FrameWindowTestSupport.h"
#include "ui/web/win32/WebPage.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

// Uses a free page of the page layer without an owner, so the messages go straight to the page's
// own window procedure.
class PointerMessagesTest : public FrameWindowTest {
 protected:
  PointerMessagesTest() {
    WebPage::SetEngine(WebPage::Engine::kPageLayer);
    mPage = WebPage::Create(WebPage::kFree, nullptr, 50, 50, 300, 200);
  }
  ~PointerMessagesTest() override {
    delete mPage;
    WebPage::SetEngine(WebPage::Engine::kAutomatic);
  }
  WebPage* mPage = nullptr;
};

}  // namespace

// Sends the same kind of message from the window's thread, from a second thread and from another
// process. The first must act; the others may only leave a log line.
TEST_F(PointerMessagesTest, OnlyTheOwnThreadIsHeard) {
  ASSERT_NE(mPage, nullptr);
  LogCapture log;
  ::SendMessageW(mPage->Handle(), 1226, reinterpret_cast<WPARAM>(u"own thread"), 0);
  EXPECT_EQ(log.trace.Count(u"LOG: own thread"), 1u);

  // Another thread of this process.
  std::thread other([&] { ::SendMessageW(mPage->Handle(), 1226, reinterpret_cast<WPARAM>(u"other thread"), 0); });
  while (!log.trace.Count(u"[MC] Message 1226 with a pointer from another thread ignored")) Pump(10);
  // Join only after the loop has pumped: SendMessage from another thread blocks until this thread
  // handles the message, so joining earlier would hang both.
  other.join();

  // Another process: its pointer means nothing here.
  std::wstring command = BuildPath(ORVEX_BINARY_DIR "/orvex_message_sender.exe") + L" " +
                         std::to_wstring(reinterpret_cast<INT_PTR>(mPage->Handle())) + L" 1225";
  PROCESS_INFORMATION process = {};
  ProcessStart start;
  ASSERT_TRUE(start.Run(command, process)) << "error " << start.error;
  while (::WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) Pump(10);
  // Starts as a failure, so that an exit code that could not be read does not pass.
  DWORD exitCode = 1;
  ::GetExitCodeProcess(process.hProcess, &exitCode);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  EXPECT_EQ(exitCode, 0u);
  EXPECT_EQ(log.trace.Count(u"[MC] Message 1225 with a pointer from another thread ignored"), 1u);
  wchar_t title[64] = {};
  ::GetWindowTextW(mPage->Handle(), title, 64);
  // Message 1225 names the window, so an empty title shows that the foreign text was not used.
  EXPECT_EQ(std::wstring(title), L"");
  EXPECT_EQ(log.trace.Count(u"LOG: other thread"), 0u);
}

TEST_F(PointerMessagesTest, PostedPointerMessagesAreDropped) {
  LogCapture log;
  // Posted messages are checked by number before dispatch; the thread that posted them no longer
  // matters.
  for (UINT message : {1086u, 1225u, 1226u, 1281u}) {
    MSG posted = {};
    posted.message = message;
    EXPECT_TRUE(DropPostedPointerMessage(posted));
  }
  MSG other = {};
  // 1224 carries no pointer, so it may be posted and must pass.
  other.message = 1224;
  EXPECT_FALSE(DropPostedPointerMessage(other));
  // The search text leaves out the message number, so it counts one line for each of the four
  // dropped messages and none for 1224.
  EXPECT_EQ(log.trace.Count(u"with a pointer from another thread ignored"), 4u);
}
