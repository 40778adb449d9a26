/*
 * Checks how a WebDownloader reads its base URL, which bytes it hands to its data callback, and
 * that deleting it ends a running transfer. The URL-splitting test needs no network; the others
 * fetch generated data from a local HTTP server. Each of those puts a unique id in its URL, so it
 * can find its own requests in the server's log. Two of them call Download directly and collect
 * the result in a Received, set as owner before the request is made; the last goes through the
 * worker's queue.
 */
#include "engine/storage/WebDownloader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/platform/TestHttpServer.h"

namespace Orvex {
namespace {

std::u16string Text(const String& text) { return std::u16string(text.Str(), text.Length()); }

using Testing::AsciiWide;

// What a downloader delivered: the bytes at their offsets.
struct Received {
  std::string bytes;
  // The largest value marks that nothing has arrived yet, so the offset of the first delivery is
  // kept even when it is 0.
  _dword first = 0xFFFFFFFFu;
  int calls = 0;

  static void Take(IDownloader*, const DownloadRequest&, const void* data, _dword length, _dword offset, void* user) {
    Received& self = *static_cast<Received*>(user);
    if (self.first == 0xFFFFFFFFu) self.first = offset;
    // Bytes are joined in order of arrival; a gap or a swapped block shows up only when the caller
    // compares the text with the expected data.
    self.bytes.append(static_cast<const char*>(data), length);
    ++self.calls;
  }
};

TEST(WebDownloaderTest, SplitsTheBaseOffsetOffTheUrl) {
  struct Case {
    const char16_t* url;
    const char16_t* base;
    _long offset;
  } cases[] = {
      {u"http://h/pack.bin?1000", u"http://h/pack.bin", 1000},
      {u"http://h/pack.bin?", u"http://h/pack.bin", 0},
      {u"http://h/files/", u"http://h/files", -1},
      {u"c:\\packs\\a.pak?12\\", u"c:\\packs\\a.pak", 12},
      {u"", u"", -1},
      {u"http://h/pack.bin?2147483647", u"http://h/pack.bin", 2147483647},
      {u"http://h/pack.bin?99999999999999999999", u"http://h/pack.bin", WebDownloader::kLargestOffset},
  };
  for (const Case& c : cases) {
    String base;
    // No case expects 7, so an offset that SplitBase left unset fails the comparison.
    _long offset = 7;
    WebDownloader::SplitBase(c.url, base, offset);
    EXPECT_EQ(Text(base), c.base);
    EXPECT_EQ(offset, c.offset);
  }
}

TEST(WebDownloaderTest, RangeOfChunkZeroIsAskedAtTheBaseOffset) {
  ORVEX_REQUIRE_HTTP_SERVER();
  const std::string id = Testing::UniqueId("webrange");
  const std::string url = "http://127.0.0.1:" + std::to_string(Testing::HttpPort()) + "/gen/100000/2201/id=" + id;
  WebDownloader downloader(nullptr, AsciiWide(url + "?1000").c_str(), 0, _null);
  EXPECT_TRUE(downloader.ServesRanges());
  Received received;
  downloader.SetOwner(&received);
  downloader.SetDataCallback(Received::Take);
  DownloadRequest request;
  request.mStart = 0;
  request.mEnd = 65536;
  ASSERT_TRUE(downloader.Download(request));
  // Delivered offsets count from the start of the resource, not of the pack: the base offset 1000
  // is not included.
  EXPECT_EQ(received.first, 0u);
  EXPECT_EQ(request.mReceived, 65536u);
  const auto expected = Testing::Expected(100000, 2201);
  EXPECT_EQ(received.bytes, std::string(reinterpret_cast<const char*>(expected.data()) + 1000, 65536));
  const Testing::ServerLog log = Testing::ReadServerLog(id, 1);
  ASSERT_EQ(log.requests.size(), 1u);
  // mEnd is exclusive but the HTTP range is inclusive: 1000 + 0 up to 1000 + 65536 - 1 = 66535.
  EXPECT_EQ(log.requests[0].range, "bytes=1000-66535");
}

TEST(WebDownloaderTest, FailedAnswersAreNeverDelivered) {
  ORVEX_REQUIRE_HTTP_SERVER();
  // An error page, a refused redirect and a cut: no data of the first two,
  // only true bytes of the cut one (a whole answer's marked as cut), and
  // all three report failure.
  for (const char* fault : {"status=404", "redirect=302&to=ftp:%2F%2F127.0.0.1%2Fx", "cut=20000"}) {
    SCOPED_TRACE(fault);
    const std::string id = Testing::UniqueId("webfail");
    const std::string folder = "http://127.0.0.1:" + std::to_string(Testing::HttpPort()) + "/gen/50000/2202";
    const std::string options = "id=" + id + "&" + fault;
    // Both rounds share one id, which is why the log must hold two requests at the end.
    for (bool whole : {false, true}) {
      // Whole resources are fetched as "base/name", ranges from "base?offset".
      WebDownloader downloader(nullptr, AsciiWide(whole ? folder : folder + "/" + options + "?0").c_str(), 0, _null);
      EXPECT_EQ(downloader.ServesRanges(), !whole);
      Received received;
      downloader.SetOwner(&received);
      downloader.SetDataCallback(Received::Take);
      DownloadRequest request;
      if (whole) {
        request.mName = AsciiWide(options).c_str();
      } else {
        request.mStart = 0;
        request.mEnd = 50000;
      }
      EXPECT_FALSE(downloader.Download(request));
      if (std::string(fault).rfind("cut", 0) == 0) {
        const auto expected = Testing::Expected(50000, 2202);
        // Only the whole fetch sets mCut; a range that falls short is reported by the false result
        // alone.
        EXPECT_EQ(request.mCut, whole);
        EXPECT_GT(received.bytes.size(), 0u);
        EXPECT_LT(received.bytes.size(), 50000u);
        EXPECT_EQ(received.bytes, std::string(reinterpret_cast<const char*>(expected.data()), received.bytes.size()));
      } else {
        // Counting calls also catches a delivery of zero bytes, which the collected text would not
        // show.
        EXPECT_EQ(received.calls, 0);
      }
    }
    EXPECT_EQ(Testing::ReadServerLog(id, 2).requests.size(), 2u);
  }
}

TEST(WebDownloaderTest, StoppingTheDownloaderAbortsItsTransfer) {
  ORVEX_REQUIRE_HTTP_SERVER();
  const std::string id = Testing::UniqueId("webstop");
  const std::string url = "http://127.0.0.1:" + std::to_string(Testing::HttpPort()) + "/gen/100000/2203/id=" + id +
                          "&stall=20000";
  // A running downloader's queue is shared with its worker: it needs a lock.
  ResourceLock lock;
  auto* downloader = new WebDownloader(&lock, AsciiWide(url + "?0").c_str(), 0, _null);
  ASSERT_TRUE(downloader->Start());
  downloader->RequestRange(nullptr, 0, 65536);
  // Deleting before the server has the request would test an idle downloader, so wait until the
  // transfer is active.
  ASSERT_TRUE(Testing::Eventually([&] { return Testing::ReadServerLogNow(id).active == 1; }));
  const auto start = std::chrono::steady_clock::now();
  delete downloader;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(Testing::ReadServerLog(id, 1).requests[0].stall, "left");
}

}  // namespace
}  // namespace Orvex
