// The hall program's download slot against the loopback server: the file is
// written once the transfer completes and PollHall answers true exactly
// once; an older read-only copy is replaced; a file that cannot be written
// is reported as such; an empty address does nothing at all; a refused
// server's certificate ends it with its text.

#include "launcher/delivery/HallSlot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/common/LogCapture.h"
#include "engine/platform/TestDirectory.h"
#include "engine/platform/TestHttpServer.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

String Wide(const std::string& text) { return String(std::u16string(text.begin(), text.end()).c_str()); }

bool PollUntilDone(HallSlot& slot, int seconds = 20) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (slot.PollHall()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace

TEST(HallSlotTest, WritesTheCompletedDownloadOnceOverAReadOnlyCopy) {
  ORVEX_REQUIRE_HTTP_SERVER();
  TestDirectory dir;
  dir.Put("hall.exe", "an older hall program");
  dir.MakeReadOnly("hall.exe");
  const String file(dir.Path("hall.exe").c_str());
  HallSlot slot;
  slot.StartHallDownload(Wide(FileUrl(UniqueId("hall"), 50000, 3)), file);
  // The older copy goes at the start.
  EXPECT_FALSE(dir.IsFile("hall.exe"));
  ASSERT_TRUE(PollUntilDone(slot));
  EXPECT_TRUE(slot.Written());
  const std::vector<std::uint8_t> expected = Expected(50000, 3);
  EXPECT_EQ(dir.Get("hall.exe"), std::string(expected.begin(), expected.end()));
  // Once per download.
  EXPECT_FALSE(slot.PollHall());
  EXPECT_FALSE(slot.IsRunning());
}

TEST(HallSlotTest, AFileThatCannotBeWrittenIsReported) {
  ORVEX_REQUIRE_HTTP_SERVER();
  TestDirectory dir;
  // A directory where the file should go.
  dir.Put("hall.exe/inside", "x");
  HallSlot slot;
  slot.StartHallDownload(Wide(FileUrl(UniqueId("hall-blocked"), 100, 1)), dir.Path("hall.exe").c_str());
  ASSERT_TRUE(PollUntilDone(slot));
  EXPECT_FALSE(slot.Written());
  EXPECT_TRUE(dir.IsDirectory("hall.exe"));
}

TEST(HallSlotTest, AnEmptyAddressDoesNothing) {
  TestDirectory dir;
  dir.Put("hall.exe", "kept");
  HallSlot slot;
  slot.StartHallDownload(u"", dir.Path("hall.exe").c_str());
  EXPECT_FALSE(slot.IsRunning());
  EXPECT_FALSE(slot.PollHall());
  EXPECT_EQ(dir.Get("hall.exe"), "kept");
}

// The end of the program stops a download still running: nothing is
// written, nothing is polled, and the slot holds no thread any more.
TEST(HallSlotTest, CancelStopsARunningDownloadAndWritesNothing) {
  ORVEX_REQUIRE_HTTP_SERVER();
  TestDirectory dir;
  HallSlot slot;
  slot.StartHallDownload(Wide(FileUrl(UniqueId("hall-cancel"), 50000, 4, "&stall=20000")), dir.Path("hall.exe").c_str());
  ASSERT_TRUE(slot.IsRunning());
  const auto start = std::chrono::steady_clock::now();
  slot.Cancel();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << "the stop waited for the stall";
  EXPECT_FALSE(slot.IsRunning());
  EXPECT_FALSE(slot.PollHall());
  EXPECT_FALSE(dir.IsFile("hall.exe"));
  slot.Cancel();  // nothing running: nothing happens
}

// A refused certificate (each reason) ends the download at once: nothing is
// written or polled, the text names the support address and is logged once,
// and the server never saw a request.
TEST(HallSlotTest, ARefusedServerGivesItsTextOnceAndNothingIsWritten) {
  ORVEX_REQUIRE_TLS_SERVER();
  TestDirectory dir;
  HallSlot slot;
  slot.SetSupport(u"help@example.test");
  for (const char* host : {"127.0.0.5", "127.0.0.6", "127.0.0.7", "127.0.0.8"}) {
    SCOPED_TRACE(host);
    LogCapture capture;
    const std::string id = UniqueId("hall-refused");
    slot.StartHallDownload(Wide(TlsFileUrl(id, 50000, 5, host)), dir.Path("hall.exe").c_str());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (slot.IsRunning() && std::chrono::steady_clock::now() < end) {
      EXPECT_FALSE(slot.PollHall());
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(slot.IsRunning());
    EXPECT_TRUE(slot.Refused());
    EXPECT_EQ(std::u16string(slot.ErrorText().Str()), u"Hall program download refused, contact help@example.test");
    EXPECT_EQ(capture.error.Count(u"[MC] Hall program download refused, contact help@example.test"), 1u);
    EXPECT_EQ(capture.error.Count(u"[WS] Web download refused, "), 1u);
    EXPECT_FALSE(slot.PollHall());
    EXPECT_FALSE(dir.IsFile("hall.exe"));
    EXPECT_TRUE(ReadServerLog(id).requests.empty());
  }
}
