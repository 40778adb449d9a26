// The page layer against the loopback server's real pages: parameters from
// the page and its frames with the prefix rule, the event order of the
// control, errors, redirects, refresh, charsets and the external calls.

#include "ui/web/PageLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/common/LogCapture.h"
#include "engine/platform/TestHttpServer.h"
#include "engine/platform/WebTrust.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

struct Recorder : IPageLayerEvents {
  void OnPageEvent(_long id) override { events.push_back(id); }
  void OnPageCall(const PageScriptCall& call) override {
    // A call is entered among the events as 0, so one list shows where the calls fall between the
    // page events, while their details go to calls.
    events.push_back(0);
    calls.push_back(call);
  }
  std::vector<_long> events;
  std::vector<PageScriptCall> calls;
};

// The extra part follows the id inside the query, so it has to begin with "&": "&status=503" gives
// "?id=...&status=503".
std::u16string PageUrl(const std::string& name, const std::string& id, const std::string& extra = "",
                       const char* host = "127.0.0.1") {
  return AsciiWide("http://" + std::string(host) + ":" + std::to_string(HttpPort()) + "/page/" + name +
                   "?id=" + id + extra);
}

class PageLayerTest : public ::testing::Test {
 protected:
  void SetUp() override { ORVEX_REQUIRE_HTTP_SERVER(); }
  // Polls until the load's events are out.
  void Finish() {
    // A timeout ends only this helper; the calling test goes on to its own checks.
    ASSERT_TRUE(Eventually([&] { return layer.Poll(); }));
    EXPECT_FALSE(layer.IsLoading());
  }
  // Declared before the layer, which is constructed with a reference to it, so it is also
  // destroyed after the layer.
  Recorder events;
  PageLayer layer{events};
};

// The full order for a page with a title. Tests of pages without a title, of refreshes and of
// errors spell out their own shorter lists.
const std::vector<_long> kLoaded = {kEventBeforeNavigate, kEventNavigateComplete, kEventBeforeScriptExecute,
                                    kEventTitleChange, kEventDocumentComplete};

}  // namespace

TEST_F(PageLayerTest, ParamsComeFromThePageAndAllowedFramesOnly) {
  LogCapture log;
  std::string id = UniqueId("params");
  ASSERT_EQ(layer.Navigate(PageUrl("params-top.html", id)), 0);
  Finish();
  EXPECT_EQ(events.events, kLoaded);
  EXPECT_TRUE(layer.IsComplete());
  EXPECT_EQ(layer.Title(), u"Game page \u2713");
  EXPECT_NE(layer.Text().find(u"Choose a server & play."), std::u16string::npos);
  ASSERT_EQ(layer.Documents().size(), 3u);

  std::u16string allowed = AsciiWide("http://127.0.0.1:" + std::to_string(HttpPort()) + "/page/");
  // One matching prefix in the list is enough: the first entry matches none of the frames and does
  // no harm.
  std::vector<PageParam> params = layer.ReadPageParams(u"param", {u"http://unrelated.test/", allowed});
  std::vector<std::pair<std::u16string, std::u16string>> pairs;
  for (const PageParam& p : params) pairs.emplace_back(p.mName, p.mValue);
  // A value with a line break keeps it and shifts nothing after it.
  const std::vector<std::pair<std::u16string, std::u16string>> expected = {
      {u"server", u"s1"}, {u"token", u"a&b"}, {u"zone", u"east"}, {u"note", u"line one\nline two"}, {u"user", u"42"}};
  // The first three pairs are the page's own and the last two come from the allowed frame, so the
  // page's values precede the frame's.
  EXPECT_EQ(pairs, expected);
  EXPECT_EQ(log.trace.Count(u"[MC] Page params refused from frame: http://127.0.0.2:"), 1u);

  // Without prefixes only the page itself counts.
  EXPECT_EQ(layer.ReadPageParams(u"PARAM", {}).size(), 3u);
  // Three requests for three documents: the refused frame is loaded like the other and only its
  // parameters are left out.
  EXPECT_EQ(ReadServerLog(id, 3).requests.size(), 3u);
}

TEST_F(PageLayerTest, AMissingPageRaisesTheNavigateError) {
  std::string id = UniqueId("missing");
  layer.Navigate(PageUrl("no-such-page.html", id));
  Finish();
  EXPECT_EQ(events.events, (std::vector<_long>{kEventBeforeNavigate, kEventNavigateError}));
  EXPECT_FALSE(layer.IsComplete());
  // Emptied so that the second failure, an answer with status 503, is compared by itself.
  events.events.clear();
  layer.Navigate(PageUrl("counter.html", id, "&status=503"));
  Finish();
  EXPECT_EQ(events.events, (std::vector<_long>{kEventBeforeNavigate, kEventNavigateError}));
}

TEST_F(PageLayerTest, ARedirectIsFollowedAndNamesTheAddress) {
  std::string id = UniqueId("redirect");
  std::string target = "/page/params-frame-allowed.html?id=" + id;
  // The target has a query of its own and is escaped so that its "?" and "=" do not mix with the
  // outer one.
  layer.Navigate(PageUrl("counter.html", id, "&redirect=302&to=" + Escape(target)));
  Finish();
  // The redirect adds no second pair of navigation events, and this page raises no title event.
  EXPECT_EQ(events.events, (std::vector<_long>{kEventBeforeNavigate, kEventNavigateComplete,
                                               kEventBeforeScriptExecute, kEventDocumentComplete}));
  EXPECT_EQ(layer.CurrentURL(), PageUrl("params-frame-allowed.html", id));
  // As the top page, this document needs no prefix for its two parameters.
  EXPECT_EQ(layer.ReadPageParams(u"param", {}).size(), 2u);
}

TEST_F(PageLayerTest, RefreshLoadsThePageAgain) {
  std::string id = UniqueId("refresh");
  layer.Navigate(PageUrl("counter.html", id));
  Finish();
  EXPECT_EQ(layer.Text(), u"Served 1");
  events.events.clear();
  layer.Refresh();
  // The old page stops counting as complete at once, before the first poll.
  EXPECT_FALSE(layer.IsComplete());
  Finish();
  // The server counts requests per id, so "Served 2" proves that the page was fetched again. The
  // event list below has no navigation events, unlike a call to Navigate.
  EXPECT_EQ(layer.Text(), u"Served 2");
  EXPECT_EQ(events.events,
            (std::vector<_long>{kEventBeforeScriptExecute, kEventTitleChange, kEventDocumentComplete}));
}

TEST_F(PageLayerTest, ANewNavigationDropsTheRunningOne) {
  std::string id = UniqueId("drop");
  // The stalled load has an id of its own, so it cannot raise the counter of the second one.
  layer.Navigate(PageUrl("counter.html", id + "-slow", "&stall=3000"));
  layer.Navigate(PageUrl("counter.html", id));
  Finish();
  EXPECT_EQ(layer.CurrentURL(), PageUrl("counter.html", id));
  EXPECT_EQ(events.events.front(), kEventBeforeNavigate);
  // The dropped load must not finish later with events of its own, so there is exactly one
  // completion.
  EXPECT_EQ(std::count(events.events.begin(), events.events.end(), kEventDocumentComplete), 1);
}

TEST_F(PageLayerTest, PagesAreDecodedByTheirCharset) {
  std::string id = UniqueId("charset");
  layer.Navigate(PageUrl("gbk.html", id));
  Finish();
  EXPECT_EQ(layer.Title(), u"\u4E2D\u6587\u9875\u9762");
  EXPECT_EQ(layer.Text(), u"\u670D\u52A1\u5668\u5217\u8868");
  // GBK is code page 936; the Chinese title and text above come out right only when the bytes are
  // decoded with it.
  EXPECT_EQ(layer.Documents().front().mCodePage, 936u);
}

TEST_F(PageLayerTest, ExternalCallsComeBetweenScriptStartAndDocumentComplete) {
  LogCapture log;
  std::string id = UniqueId("bridge");
  layer.Navigate(PageUrl("bridge.html", id));
  Finish();
  // The four zeros are the external calls, all delivered after the script event and before the
  // title.
  EXPECT_EQ(events.events, (std::vector<_long>{kEventBeforeNavigate, kEventNavigateComplete,
                                               kEventBeforeScriptExecute, 0, 0, 0, 0, kEventTitleChange,
                                               kEventDocumentComplete}));
  ASSERT_EQ(events.calls.size(), 4u);
  EXPECT_EQ(events.calls[0].mName, u"ismc");
  EXPECT_EQ(events.calls[1].mName, u"consoleMsg");
  EXPECT_EQ(events.calls[1].mArguments.back(), u"second \"quoted\" line");
  EXPECT_EQ(events.calls[2].mArguments, (std::vector<std::u16string>{u"Moon server"}));
  EXPECT_EQ(events.calls[3].mName, u"getNewMsg");
  // A consoleMsg call that the layer cannot read is logged and not delivered, so it is not among
  // the four.
  EXPECT_EQ(log.trace.Count(u"[MC] Page call not understood: external.consoleMsg"), 1u);
}

TEST_F(PageLayerTest, AHandlerThatNavigatesOrDestroysTheLayerEndsTheOldEvents) {
  struct Navigating : IPageLayerEvents {
    void OnPageEvent(_long id) override {
      events.push_back(id);
      if (id == kEventNavigateComplete && !next.empty()) {
        // The address is copied and cleared before Navigate, so the second page's own
        // navigate-complete event does not start a third load.
        std::u16string url = next;
        next.clear();
        layer->Navigate(url);
      }
    }
    void OnPageCall(const PageScriptCall&) override {}
    PageLayer* layer = nullptr;
    std::u16string next;
    std::vector<_long> events;
  } navigating;
  PageLayer own(navigating);
  navigating.layer = &own;
  std::string id = UniqueId("renavigate");
  navigating.next = PageUrl("counter.html", id + "-second");
  own.Navigate(PageUrl("counter.html", id));
  ASSERT_TRUE(Eventually([&] { return own.Poll() && own.IsComplete(); }));
  // The first load ends at its navigate-complete event: its script, title and document events
  // never follow, and the second load's five events come whole.
  EXPECT_EQ(navigating.events, (std::vector<_long>{kEventBeforeNavigate, kEventNavigateComplete, kEventBeforeNavigate,
                                                   kEventNavigateComplete, kEventBeforeScriptExecute,
                                                   kEventTitleChange, kEventDocumentComplete}));
  EXPECT_EQ(own.CurrentURL(), PageUrl("counter.html", id + "-second"));

  struct Destroying : IPageLayerEvents {
    void OnPageEvent(_long id) override {
      events.push_back(id);
      if (id == kEventBeforeScriptExecute) {
        // The layer is deleted inside its own callback, so after this event it must not touch its
        // members again.
        delete layer;
        layer = nullptr;
      }
    }
    void OnPageCall(const PageScriptCall&) override {}
    PageLayer* layer = nullptr;
    std::vector<_long> events;
  } destroying;
  destroying.layer = new PageLayer(destroying);
  // A separate copy of the pointer is needed, since the handler sets its own to null while Poll is
  // running.
  PageLayer* doomed = destroying.layer;
  doomed->Navigate(PageUrl("bridge.html", id));
  // The null check comes first, so a deleted layer is not polled again.
  ASSERT_TRUE(Eventually([&] { return destroying.layer == nullptr || doomed->Poll(); }));
  EXPECT_EQ(destroying.layer, nullptr);
  // Nothing follows the event that deleted the layer, neither title nor document complete.
  EXPECT_EQ(destroying.events.back(), kEventBeforeScriptExecute);
}

// A 300 MB page, with its length declared or sent in chunks, was taken in
// whole (and six copies of it made) until the address space ran out. It is
// refused with the navigate error once it passes the limit, the server is
// left with the rest unsent, and the layer loads the next page as usual.
TEST_F(PageLayerTest, APageBeyondTheLimitIsRefusedEarly) {
  for (const std::string chunked : {"0", "1"}) {
    LogCapture log;
    events.events.clear();
    const std::string id = UniqueId(("huge-" + chunked).c_str());
    layer.Navigate(PageUrl("counter.html", id, "&pad=314572800&chunked=" + chunked));
    Finish();
    EXPECT_EQ(events.events, (std::vector<_long>{kEventBeforeNavigate, kEventNavigateError})) << chunked;
    EXPECT_TRUE(layer.WasTooLarge()) << chunked;
    EXPECT_EQ(log.trace.Count(u"[MC] Page layer refuses a page beyond 8388608 bytes: "), 1u) << chunked;
    EXPECT_LT(ReadServerLog(id, 1).bytes, 64LL << 20) << chunked;
  }
  const std::string id = UniqueId("after-huge");
  layer.Navigate(PageUrl("counter.html", id, "&pad=1000000&chunked=1"));
  Finish();
  EXPECT_TRUE(layer.IsComplete());
  EXPECT_FALSE(layer.WasTooLarge());
  EXPECT_EQ(layer.Text().substr(0, 8), u"Served 1");
}

namespace {

// Holds the worker after each document it reads until released.
std::atomic<bool> sHeld{false};
std::atomic<bool> sRelease{false};
void HoldWorker() {
  sHeld = true;
  while (!sRelease) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace

// A load busy with a document (a slow parse) held every navigation and the
// page's destruction until it was done. Stop now leaves such a load to end
// on its own, which touches nothing of the layer, and the next page loads
// at once; a load busy in a fetch is aborted and waited for.
TEST_F(PageLayerTest, StopLeavesABusyLoadToEndAlone) {
  LogCapture log;
  sHeld = false;
  sRelease = false;
  PageLayer::SetDocumentHook(HoldWorker);
  const std::string id = UniqueId("held");
  layer.Navigate(PageUrl("params-top.html", id));
  ASSERT_TRUE(Eventually([] { return sHeld.load(); }));
  PageLayer::SetDocumentHook(nullptr);
  layer.Navigate(PageUrl("counter.html", id + "-next"));
  EXPECT_EQ(PageLayer::AbandonedLoads(), 1u);
  EXPECT_EQ(log.trace.Count(u"[MC] Page layer leaves a load to end alone: "), 1u);
  Finish();
  EXPECT_EQ(layer.CurrentURL(), PageUrl("counter.html", id + "-next"));
  sRelease = true;
  ASSERT_TRUE(Eventually([] { return PageLayer::AbandonedLoads() == 0; }));
  // The held load saw the stop: its frames were never fetched.
  EXPECT_EQ(ReadServerLog(id, 1).requests.size(), 1u);

  // A stalled fetch is aborted: nothing is left behind.
  layer.Navigate(PageUrl("counter.html", id + "-stalled", "&stall=3000"));
  layer.Navigate(PageUrl("counter.html", id + "-last"));
  EXPECT_EQ(PageLayer::AbandonedLoads(), 0u);
  Finish();
  EXPECT_EQ(log.trace.Count(u"[MC] Page layer leaves a load to end alone: "), 1u);
}

// Over https: a refused certificate is the navigate error and nothing of
// the page is shown; a page of the test CA's leaf loads.
TEST_F(PageLayerTest, HttpsPagesLoadAndARefusedCertificateIsTheNavigateError) {
  ORVEX_REQUIRE_TLS_SERVER();
  const std::string pem = TestCaPem();
  ASSERT_TRUE(WebTrust::SetCertificates(pem.data(), static_cast<_dword>(pem.size())));
  auto url = [&](int host, const std::string& id) {
    return AsciiWide("https://127.0.0." + std::to_string(host) + ":" + std::to_string(HttpsPort()) +
                     "/page/counter.html?id=" + id);
  };
  for (int host : {5, 6, 7, 8}) {
    SCOPED_TRACE(host);
    events.events.clear();
    const std::string id = UniqueId("tls-page-refused");
    layer.Navigate(url(host, id));
    Finish();
    EXPECT_EQ(events.events, (std::vector<_long>{kEventBeforeNavigate, kEventNavigateError}));
    EXPECT_FALSE(layer.IsComplete());
    EXPECT_TRUE(layer.Text().empty());
    EXPECT_TRUE(ReadServerLog(id).requests.empty());
  }
  events.events.clear();
  const std::string good = UniqueId("tls-page");
  layer.Navigate(url(1, good));
  Finish();
  EXPECT_EQ(events.events.front(), kEventBeforeNavigate);
  EXPECT_EQ(events.events.back(), kEventDocumentComplete);
  EXPECT_TRUE(layer.IsComplete());
  EXPECT_FALSE(layer.Text().empty());
  WebTrust::Clear();
}
