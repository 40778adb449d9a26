// The download slot against the loopback server: the server data's request
// address and cookie, a reply that completes, a stalled download that stays
// in place, a file download fetched fresh over an existing copy, and
// https downloads, trusted and refused.

#include "launcher/delivery/DownloadSlot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/common/LogCapture.h"
#include "engine/platform/Clock.h"
#include "engine/platform/TestHttpServer.h"
#include "engine/platform/TestDirectory.h"
#include "engine/platform/WebTrust.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

String Wide(const std::string& text) { return String(std::u16string(text.begin(), text.end()).c_str()); }

// Polls until the slot answers true or the download ends otherwise.
bool PollUntilDone(DownloadSlot& slot, int seconds = 20) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (slot.Poll(Clock::Tick())) return true;
    if (!slot.IsRunning()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

std::string Base() { return "http://127.0.0.1:" + std::to_string(HttpPort()); }

}  // namespace

TEST(DownloadSlotTest, ServerDataArrivesFromTheSignedAddressWithTheCookie) {
  ORVEX_REQUIRE_HTTP_SERVER();
  const std::string id = UniqueId("server-data");
  ServerDataRequest request;
  request.mUrlTemplate = Wide(Base() + "/page/serverinfo.json?id=" + id + "&sid={sid}&sign={sign}");
  request.mParamName = u"sid";
  request.mSignTemplate = u"k={sid}";
  DownloadSlot slot;
  slot.StartServerData(request, u"http://g.test/play?sid=12", u"user=alice");
  EXPECT_EQ(slot.Kind(), _SLOT_SERVER_DATA);
  ASSERT_TRUE(PollUntilDone(slot));
  const std::string body(reinterpret_cast<const char*>(slot.Buffer().Data()), slot.Buffer().Size());
  EXPECT_EQ(body.compare(0, 17, "{\"status\":\"ok\",\"i"), 0) << body;
  const ServerLog log = ReadServerLog(id, 1);
  ASSERT_EQ(log.requests.size(), 1u);
  EXPECT_NE(log.requests[0].path.find("sid=S12&sign=a8da0de10103b0ba60743604baada77a"), std::string::npos)
      << log.requests[0].path;
  EXPECT_EQ(log.requests[0].cookie, "user=alice");
  // Done: the next poll has nothing.
  EXPECT_FALSE(slot.Poll(Clock::Tick()));
}

TEST(DownloadSlotTest, AStalledDownloadStaysInPlaceAndANewStartReplacesIt) {
  ORVEX_REQUIRE_HTTP_SERVER();
  const std::string id = UniqueId("stall");
  ServerDataRequest request;
  request.mUrlTemplate = Wide(Base() + "/page/serverinfo.json?id=" + id + "&stall=30000");
  DownloadSlot slot;
  slot.StartServerData(request, u"", u"");
  const _dword start = Clock::Tick();
  EXPECT_FALSE(slot.Poll(start));
  // Past the stall time a server-data download is still not done, and still
  // there.
  EXPECT_FALSE(slot.Poll(start + DownloadSlot::kStallMilliseconds + 1));
  EXPECT_TRUE(slot.IsRunning());
  request.mUrlTemplate = Wide(Base() + "/page/serverinfo.json?id=" + UniqueId("after"));
  slot.StartServerData(request, u"", u"");
  EXPECT_TRUE(PollUntilDone(slot));
}

// A server-data reply of 300 MB was kept whole (and could end the 32-bit
// program); it is cut off at the limit, once, and never completes, so
// nothing of it is read, as with a server that does not answer.
TEST(DownloadSlotTest, AServerDataReplyBeyondTheLimitIsCutOffOnce) {
  ORVEX_REQUIRE_HTTP_SERVER();
  LogCapture log;
  const std::string id = UniqueId("server-data-huge");
  ServerDataRequest request;
  request.mUrlTemplate = Wide(Base() + "/page/serverinfo.json?id=" + id + "&pad=314572800&chunked=1");
  DownloadSlot slot;
  slot.StartServerData(request, u"", u"");
  ASSERT_TRUE(Eventually([&] { return log.trace.Count(u"[WS] Web download larger than 1048576 bytes : ") == 1; }));
  // The retry pause is a second: no second attempt comes.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_FALSE(slot.Poll(Clock::Tick()));
  EXPECT_EQ(slot.Buffer().Size(), 0u);
  const ServerLog served = ReadServerLog(id, 1);
  EXPECT_EQ(served.requests.size(), 1u);
  EXPECT_LT(served.bytes, 64LL << 20);
}

// The installer is fetched fresh on every start of its download: a copy
// from before is deleted at once (nothing stale can be started while the
// new one downloads) and replaced by the new bytes.
TEST(DownloadSlotTest, AFileIsFetchedFreshEvenWhenACopyExists) {
  ORVEX_REQUIRE_HTTP_SERVER();
  TestDirectory dir;
  const String file(dir.Path("orvexsetup.exe").c_str());
  DownloadSlot slot;
  const auto download = [&](const std::string& url) {
    slot.StartFileDownload(Wide(url), file);
    EXPECT_EQ(slot.Kind(), _SLOT_PLUGIN);
    // A file download never answers true: it ends with the file written.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (slot.IsRunning() && std::chrono::steady_clock::now() < end) {
      EXPECT_FALSE(slot.Poll(Clock::Tick()));
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(slot.IsRunning());
    EXPECT_TRUE(slot.WriteSucceeded());
  };
  download(FileUrl(UniqueId("plugin"), 70000, 7));
  const std::vector<std::uint8_t> first = Expected(70000, 7);
  EXPECT_EQ(dir.Get("orvexsetup.exe"), std::string(first.begin(), first.end()));

  // The copy is there: it goes at the start and the new bytes replace it.
  slot.StartFileDownload(Wide(FileUrl(UniqueId("plugin2"), 10, 1)), file);
  EXPECT_FALSE(dir.IsFile("orvexsetup.exe"));
  download(FileUrl(UniqueId("plugin3"), 10, 1));
  const std::vector<std::uint8_t> second = Expected(10, 1);
  EXPECT_EQ(dir.Get("orvexsetup.exe"), std::string(second.begin(), second.end()));
}

// The upgrade's requests: the report (reply dropped), the digest text in one
// request, and the build written to its file once complete (the poll
// answers true then, and for a stalled download, which stays in place).
TEST(DownloadSlotTest, UpgradeRequestsReportFetchAndWriteTheBuild) {
  ORVEX_REQUIRE_HTTP_SERVER();
  DownloadSlot slot;
  const std::string reportId = UniqueId("report");
  slot.StartReport(Wide(FileUrl(reportId, 5, 1)));
  EXPECT_EQ(ReadServerLog(reportId, 1).requests.size(), 1u);
  slot.StartReport(u"");

  const String text = slot.FetchText(Wide(FileUrl(UniqueId("md5"), 32, 4)));
  ASSERT_EQ(text.Length(), 32u);
  for (_dword i = 0; i < text.Length(); ++i) EXPECT_NE(text[i], 0) << i;  // a 0 byte never cuts it short
  EXPECT_TRUE(slot.FetchText(Wide(Base() + "/page/no-such-file.txt")).IsEmpty());
  EXPECT_TRUE(slot.FetchText(u"").IsEmpty());

  TestDirectory dir;
  const String file(dir.Path("demo[0123].exe").c_str());
  slot.StartUpgradeDownload(Wide(FileUrl(UniqueId("build"), 70000, 9)), file);
  EXPECT_EQ(slot.Kind(), _SLOT_UPGRADE);
  ASSERT_TRUE(PollUntilDone(slot));
  EXPECT_TRUE(slot.WriteSucceeded());
  const std::vector<std::uint8_t> expected = Expected(70000, 9);
  EXPECT_EQ(dir.Get("demo[0123].exe"), std::string(expected.begin(), expected.end()));

  const String stalled(dir.Path("stalled.exe").c_str());
  slot.StartUpgradeDownload(Wide(Base() + "/page/serverinfo.json?id=" + UniqueId("stall-up") + "&stall=30000"),
                            stalled);
  const _dword start = Clock::Tick();
  EXPECT_FALSE(slot.Poll(start));
  EXPECT_TRUE(slot.Poll(start + DownloadSlot::kStallMilliseconds + 1));
  EXPECT_TRUE(slot.IsRunning());
  EXPECT_FALSE(dir.IsFile("stalled.exe"));
  slot.Stop();
}

// Over https: a build of a trusted server arrives; a refused certificate
// ends each kind of download at once with its own text naming the support
// address, logged once, nothing kept or written, no request served. The
// poll answers as for a completed download (the upgrade's wait ends, the
// server data's caller sees Refused()).
TEST(DownloadSlotTest, HttpsDownloadsArriveFromATrustedServerAndARefusalKeepsNothing) {
  ORVEX_REQUIRE_TLS_SERVER();
  const std::string ca = TestCaPem();
  ASSERT_TRUE(WebTrust::SetCertificates(ca.data(), _dword(ca.size())));
  TestDirectory dir;
  DownloadSlot slot;
  slot.SetSupport(u"help@example.test");
  const String build(dir.Path("demo[0123].exe").c_str());
  slot.StartUpgradeDownload(Wide(TlsFileUrl(UniqueId("tls-build"), 70000, 12, "127.0.0.3")), build);
  ASSERT_TRUE(PollUntilDone(slot));
  EXPECT_FALSE(slot.Refused());
  EXPECT_TRUE(slot.WriteSucceeded());
  const std::vector<std::uint8_t> expected = Expected(70000, 12);
  EXPECT_EQ(dir.Get("demo[0123].exe"), std::string(expected.begin(), expected.end()));
  EXPECT_EQ(slot.FetchText(Wide(TlsFileUrl(UniqueId("tls-md5"), 32, 4, "127.0.0.3"))).Length(), 32u);

  struct Case {
    const char* what;
    _long kind;
    bool answers;
    const char16_t* text;
  };
  const Case cases[] = {
      {"server data", _SLOT_SERVER_DATA, true, u"Server data refused, contact help@example.test"},
      {"plugin", _SLOT_PLUGIN, false, u"Plugin download refused, contact help@example.test"},
      {"upgrade", _SLOT_UPGRADE, true, u"Launcher upgrade refused, contact help@example.test"},
      {"digest text", _SLOT_NONE, false, u"Launcher upgrade refused, contact help@example.test"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture capture;
    const std::string id = UniqueId("tls-refused-slot");
    const String url = Wide(TlsFileUrl(id, 70000, 13, "127.0.0.6"));
    const String file(dir.Path("refused.exe").c_str());
    if (c.kind == _SLOT_SERVER_DATA) {
      ServerDataRequest request;
      request.mUrlTemplate = url;
      slot.StartServerData(request, u"", u"user=alice");
    } else if (c.kind == _SLOT_PLUGIN) {
      slot.StartFileDownload(url, file);
    } else if (c.kind == _SLOT_UPGRADE) {
      slot.StartUpgradeDownload(url, file);
    } else {
      EXPECT_TRUE(slot.FetchText(url).IsEmpty());
    }
    if (c.kind != _SLOT_NONE) {
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      bool answered = false;
      while (slot.IsRunning() && std::chrono::steady_clock::now() < end) {
        answered = slot.Poll(Clock::Tick()) || answered;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      EXPECT_FALSE(slot.IsRunning());
      EXPECT_EQ(answered, c.answers);
    }
    EXPECT_TRUE(slot.Refused());
    EXPECT_EQ(std::u16string(slot.ErrorText().Str()), c.text);
    EXPECT_EQ(capture.error.Count(std::u16string(u"[MC] ") + c.text), 1u);
    EXPECT_EQ(capture.error.Count(u"[WS] Web download refused, certificate of an unknown CA"), 1u);
    EXPECT_EQ(slot.Buffer().Size(), 0u);
    EXPECT_FALSE(dir.IsFile("refused.exe"));
    EXPECT_TRUE(ReadServerLog(id).requests.empty());
  }
  // The next start forgets the refusal.
  slot.StartUpgradeDownload(Wide(TlsFileUrl(UniqueId("tls-again"), 10, 1, "127.0.0.1")), build);
  EXPECT_FALSE(slot.Refused());
  EXPECT_TRUE(slot.ErrorText().IsEmpty());
  ASSERT_TRUE(PollUntilDone(slot));
  WebTrust::Clear();
}
