/*
 * Calls PerformRequest directly, one call per attempt, against a test server told by URL
 * parameters to cut, stall, redirect, ignore ranges or answer 416. A WebRequest keeps its state
 * between calls: the target buffer and mReceived hold what has arrived, so calling again with the
 * same request resumes a failed transfer. The tests compare the buffer with Expected, built from
 * the same size and seed as the URL, and several also check the Range headers in the server's log.
 */
#include "engine/platform/WebRequest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/common/LogCapture.h"
#include "engine/platform/TestHttpServer.h"

namespace Orvex {
namespace {

using Testing::Bytes;
using Testing::Expected;
using Testing::FileUrl;
using Testing::ReadServerLog;
using Testing::UniqueId;
using Testing::AsciiWide;

// Success for null means that a loop which repeats until PerformRequest returns true ends at once.
TEST(WebRequestTest, NullRequestCountsAsSuccess) { EXPECT_TRUE(PerformRequest(nullptr)); }

TEST(WebRequestTest, ResumesAfterCutsAtTenRandomOffsetsByteExact) {
  ORVEX_REQUIRE_HTTP_SERVER();
  const std::size_t size = 1 << 20;
  const unsigned seed = 23;
  // The fixed seed gives the same cut offsets on every run, so a failure can be repeated.
  std::mt19937 random(20);
  // The set keeps the offsets distinct and in ascending order. Both matter below: ten cuts must
  // mean ten failures, and the Range headers are matched in that order. Values run from 1 to size
  // - 1, so each cut falls inside the body.
  std::set<std::size_t> offsets;
  while (offsets.size() < 10) offsets.insert(1 + random() % (size - 1));
  std::string cuts;
  for (std::size_t offset : offsets) cuts += (cuts.empty() ? "" : ",") + std::to_string(offset);

  std::string id = UniqueId("resume");
  NamedByteBuffer buffer;
  ProgressCell cell;
  WebRequest request;
  request.mUrl = AsciiWide(FileUrl(id, size, seed, "&cut=" + cuts)).c_str();
  request.mTarget = &buffer;
  request.mProgress = &cell;
  int attempts = 0;
  // The limit of 20 ends the loop if resuming makes no progress. The successful call is not
  // counted, so ten cuts leave attempts at 10.
  while (attempts < 20 && !PerformRequest(&request)) {
    ++attempts;
    // Each failed attempt keeps what arrived: the resume offset.
    EXPECT_EQ(request.mReceived, static_cast<_long>(buffer.Size()));
    EXPECT_LT(cell.Load(), 1.0f);
  }
  EXPECT_EQ(attempts, 10) << "one failed attempt per cut";
  EXPECT_EQ(Bytes(buffer), Expected(size, seed));
  EXPECT_EQ(cell.Load(), 1.0f);

  Testing::ServerLog log = ReadServerLog(id);
  // Allows ten percent on top: at most 1,153,433 bytes sent for a body of 1,048,576.
  EXPECT_LE(log.bytes, static_cast<long long>(size) * 11 / 10) << "resuming re-sends little";
  // Ten requests that were cut and the one that finished.
  ASSERT_EQ(log.requests.size(), 11u);
  EXPECT_EQ(log.requests[0].range, "-");
  std::size_t i = 1;
  for (std::size_t offset : offsets) EXPECT_EQ(log.requests[i++].range, "bytes=" + std::to_string(offset) + "-");
}

TEST(WebRequestTest, StalledTransferTimesOutAndTheRetryResumes) {
  ORVEX_REQUIRE_HTTP_SERVER();
  const std::size_t size = 200000;
  const unsigned seed = 5;
  std::string id = UniqueId("stall");
  NamedByteBuffer buffer;
  WebRequest request;
  // Silent for 8 s once 100,000 bytes are out; the request allows 1 s.
  request.mUrl = AsciiWide(FileUrl(id, size, seed, "&stall=8000&stall_at=100000")).c_str();
  request.mTarget = &buffer;
  request.mTimeout = 1000;
  EXPECT_FALSE(PerformRequest(&request));
  EXPECT_EQ(buffer.Size(), 100000u);
  EXPECT_TRUE(PerformRequest(&request));
  EXPECT_EQ(Bytes(buffer), Expected(size, seed));
  Testing::ServerLog log = ReadServerLog(id);
  // Must stop the test on an empty log, since back() on an empty vector is undefined.
  ASSERT_GE(log.requests.size(), 1u);
  EXPECT_EQ(log.requests.back().range, "bytes=100000-");
}

TEST(WebRequestTest, RedirectMetWhileResumingStartsTheBodyOver) {
  ORVEX_REQUIRE_HTTP_SERVER();
  const std::size_t size = 100000;
  const unsigned seed = 8;
  // U redirects to T; T is cut at 30,000 the first time and redirects to
  // T2 the second time, when the request resumes.
  std::string final = FileUrl(UniqueId("final"), size, seed);
  // With redirect_from=2 the first request to T gets the cut body and the second one gets the
  // redirect.
  std::string middle = FileUrl(UniqueId("middle"), size, seed,
                               "&cut=30000&redirect=302&redirect_from=2&to=" + Testing::Escape(final));
  // The target has parameters of its own. Without Escape its "&cut" and "&redirect" would be read
  // as belonging to U.
  std::string first = FileUrl(UniqueId("first"), size, seed, "&redirect=302&to=" + Testing::Escape(middle));
  NamedByteBuffer buffer;
  WebRequest request;
  request.mUrl = AsciiWide(first).c_str();
  request.mTarget = &buffer;
  EXPECT_FALSE(PerformRequest(&request));
  EXPECT_EQ(buffer.Size(), 30000u);
  EXPECT_TRUE(PerformRequest(&request));
  // The bytes of T were not taken as the start of T2's body.
  EXPECT_EQ(Bytes(buffer), Expected(size, seed));
  FreeRequest(&request);
}

TEST(WebRequestTest, ServerWithoutRangesGivesAFreshStartOrAFailedRange) {
  ORVEX_REQUIRE_HTTP_SERVER();
  const std::size_t size = 100000;
  const unsigned seed = 12;
  // Resuming the whole resource: the full answer replaces the first part.
  NamedByteBuffer buffer;
  WebRequest request;
  request.mUrl = AsciiWide(FileUrl(UniqueId("norange"), size, seed, "&norange=1&cut=30000&times=1")).c_str();
  request.mTarget = &buffer;
  EXPECT_FALSE(PerformRequest(&request));
  EXPECT_EQ(buffer.Size(), 30000u);
  // The server ignores the Range header and sends all 100,000 bytes again; appended to the 30,000
  // already held they would make 130,000.
  EXPECT_TRUE(PerformRequest(&request));
  EXPECT_EQ(Bytes(buffer), Expected(size, seed));

  // A range answered with the whole resource is no range.
  NamedByteBuffer part;
  ProgressCell cell;
  WebRequest ranged;
  ranged.mUrl = AsciiWide(FileUrl(UniqueId("norange-part"), size, seed, "&norange=1")).c_str();
  ranged.mTarget = &part;
  ranged.mProgress = &cell;
  // Asks for the 100 bytes 100 to 199. Taking the full answer would hand the caller 100,000 bytes
  // from the wrong offset, so nothing may be stored.
  ranged.mRangeBegin = 100;
  ranged.mRangeEnd = 200;
  EXPECT_FALSE(PerformRequest(&ranged));
  EXPECT_EQ(part.Size(), 0u);
  EXPECT_EQ(cell.Load(), 0.0f);
}

// One request that the server answers with 416. The request resumes at begin + kept, so 20,000 and
// 30,000 ask for "bytes=50000-".
struct UnsatisfiableCase {
  const char* name;
  const char* extra;
  // The end is exclusive while the header's is inclusive: 50,010 here becomes 50009 there, and -1
  // leaves the range open.
  _long begin, end;
  std::size_t kept;  // bytes already in the buffer, from byte `begin` on
  const char* range;  // the Range header the server sees
  bool complete;
};

TEST(WebRequestTest, OpenResumeAnswered416ForItsOwnOffsetIsCompleteAnyOther416Fails) {
  ORVEX_REQUIRE_HTTP_SERVER();
  const std::size_t size = 50000;
  const unsigned seed = 31;
  // The resource has 50,000 bytes, so an open range from exactly 50,000 has nothing left to fetch
  // and counts as complete. Starting at 50,010, getting a 416 without the resource's length, or
  // asking for a closed range each remains a failure.
  const UnsatisfiableCase cases[] = {
      {"retry-at-end", "", 0, -1, size, "bytes=50000-", true},
      {"begin-and-kept-at-end", "", 20000, -1, size - 20000, "bytes=50000-", true},
      {"beyond-end", "", 10, -1, size, "bytes=50010-", false},
      {"no-content-range", "&status=416", 0, -1, size, "bytes=50000-", false},
      {"closed-range", "", 0, size + 10, size, "bytes=50000-50009", false},
  };
  // Long enough for a buffer that holds more than the resource.
  std::vector<std::uint8_t> all = Expected(2 * size, seed);
  for (const UnsatisfiableCase& c : cases) {
    SCOPED_TRACE(c.name);
    Testing::LogCapture capture;
    std::string id = UniqueId(c.name);
    NamedByteBuffer buffer;
    ASSERT_TRUE(buffer.Attach(all.data() + c.begin, static_cast<_dword>(c.kept), _true));
    const std::vector<std::uint8_t> before = Bytes(buffer);
    // Starts at neither result, so that both 1.0 and 0.0 prove the request set the cell.
    ProgressCell cell(0.5f);
    WebRequest request;
    request.mUrl = AsciiWide(FileUrl(id, size, seed, c.extra)).c_str();
    request.mTarget = &buffer;
    request.mProgress = &cell;
    request.mRangeBegin = c.begin;
    request.mRangeEnd = c.end;
    // Has to agree with the buffer's size, as it would after an earlier attempt that broke off.
    request.mReceived = static_cast<_long>(c.kept);

    EXPECT_EQ(PerformRequest(&request), c.complete);
    EXPECT_EQ(Bytes(buffer), before) << "the 416 body is no data";
    EXPECT_EQ(request.mReceived, static_cast<_long>(c.kept));
    EXPECT_EQ(cell.Load(), c.complete ? 1.0f : 0.0f);
    // A completed resume reports 206 although the server's log below shows that it answered 416.
    EXPECT_EQ(request.mStatus, c.complete ? 206 : 416);
    EXPECT_EQ(capture.trace.Count(u"[WS] Web download failed : "), c.complete ? 0u : 1u);
    Testing::ServerLog log = ReadServerLog(id, 1);
    ASSERT_EQ(log.requests.size(), 1u);
    EXPECT_EQ(log.requests[0].range, c.range);
    EXPECT_EQ(log.requests[0].status, 416);
  }
}

TEST(WebRequestTest, LongerDeclaredLengthFailsAndKeepsOnlyRealData) {
  ORVEX_REQUIRE_HTTP_SERVER();
  const std::size_t size = 50000;
  NamedByteBuffer buffer;
  ProgressCell cell;
  WebRequest request;
  request.mUrl = AsciiWide(FileUrl(UniqueId("length"), size, 3, "&length=100")).c_str();
  request.mTarget = &buffer;
  request.mProgress = &cell;
  EXPECT_FALSE(PerformRequest(&request));
  EXPECT_LT(cell.Load(), 1.0f);
  std::vector<std::uint8_t> all = Expected(size, 3);
  std::vector<std::uint8_t> got = Bytes(buffer);
  // std::equal reads as many bytes from all as got holds, so a longer got must stop the test here.
  ASSERT_LE(got.size(), size);
  EXPECT_TRUE(std::equal(got.begin(), got.end(), all.begin())) << "what arrived is a true prefix";
}

// A body beyond the byte limit fails the request, whether its length is
// declared or it comes in chunks, into a buffer or through the callback;
// a body of exactly the limit is taken.
TEST(WebRequestTest, ABodyBeyondTheByteLimitFailsAsTooLarge) {
  ORVEX_REQUIRE_HTTP_SERVER();
  const std::size_t limit = 100000;
  struct Case {
    std::size_t size;
    const char* extra;
    bool callback;
    bool taken;
  };
  // A chunked body declares no length, so its excess shows only as data arrives. The sizes are one
  // byte over the limit, four times the limit and exactly the limit.
  const Case cases[] = {
      {limit + 1, "", false, false},         {limit * 4, "&chunked=1", false, false},
      {limit * 4, "&chunked=1", true, false}, {limit, "&chunked=1", false, true},
      {limit, "", true, true},
  };
  for (const Case& c : cases) {
    Testing::LogCapture log;
    NamedByteBuffer buffer;
    std::size_t delivered = 0;
    WebRequest request;
    request.mUrl = AsciiWide(FileUrl(UniqueId("limit"), c.size, 5, c.extra)).c_str();
    if (c.callback) {
      // The lambda captures nothing; the counter reaches it through mUser1 as the user argument.
      request.mCallback = [](const void*, _dword bytes, _dword, void* user, void*) {
        *static_cast<std::size_t*>(user) += bytes;
      };
      request.mUser1 = &delivered;
    } else {
      request.mTarget = &buffer;
    }
    request.mMaxBytes = _dword(limit);
    const std::string what = std::to_string(c.size) + c.extra + (c.callback ? " callback" : "");
    EXPECT_EQ(PerformRequest(&request), c.taken) << what;
    EXPECT_EQ(request.mTooLarge, !c.taken) << what;
    // The callback may have been given part of the body before the limit was passed, so only an
    // upper bound holds.
    EXPECT_LE(delivered, limit) << what;
    // Nothing of a refused body stays in the buffer.
    EXPECT_EQ(buffer.Size() + delivered, c.taken ? c.size : delivered) << what;
    EXPECT_EQ(log.trace.Count(u"[WS] Web download larger than 100000 bytes : "), c.taken ? 0u : 1u) << what;
  }
}

// Needs no server, because the request is filled in but never performed.
TEST(WebRequestTest, FreeRequestEmptiesTheRequest) {
  WebRequest request;
  request.mUrl = u"http://127.0.0.1:1/x";
  request.mCookie = u"a=b";
  FreeRequest(&request);
  EXPECT_TRUE(request.mUrl.IsEmpty());
  EXPECT_TRUE(request.mCookie.IsEmpty());
  EXPECT_EQ(request.mPending.Size(), 0u);
  FreeRequest(nullptr);
}

}  // namespace
}  // namespace Orvex
