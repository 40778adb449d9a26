// Reading the server data's three reply forms: the values, the server list
// read once, the current server by the page's address, and replies that are
// refused without changing anything but the status.

#include "launcher/delivery/ServerData.h"

#include <gtest/gtest.h>

#include <string>

using namespace Orvex;

namespace {

// The tests hand JSON replies to ReadServerData together with the key names to look up, the status
// that means success and a ServerPage that tells which server the user is on. The signed form has
// its values at the top level, the unsigned one under "data" and the short one under "extra".
// Passing the same ServerData to a second call shows what survives a later reply, and a new one
// shows a first reading.
std::u16string T(const String& text) { return std::u16string(text.Str()); }

ServerDataKeys Keys(bool withFlag) {
  ServerDataKeys keys;
  keys.mStatus = u"status";
  keys.mUserName = u"user_name";
  keys.mLogoutURL = u"logout_url";
  keys.mCurrentServer = u"server";
  keys.mServerName = u"name";
  keys.mServerURL = u"url";
  keys.mServerId = u"id";
  keys.mIMURL = u"im_url";
  if (withFlag) keys.mIMFlag = u"im";
  return keys;
}

// In the raw string the escapes in user_name reach the JSON reader undecoded, while the server
// names are literal characters. Both ways of writing must end up as the same kind of UTF-16 text.
const char kSigned[] = R"({"status":"ok","im":"1","im_url":"http://im.test/chat","user_name":"\u73a9\u5bb6",
  "logout_url":"http://g.test/logout","servers":[{"name":"一区","url":"http://g.test/play?sid=1"},
  {"name":"","url":"http://g.test/play?sid=9"},{"name":"二区 [新]","url":"http://g.test/play?sid=2"}]})";

}  // namespace

TEST(ServerDataTest, SignedReplyGivesTheValuesTheListAndTheCurrentServer) {
  ServerData data;
  std::string error;
  const ServerPage page{u"http://g.test/play?sid=2", u"sid", u""};
  ASSERT_TRUE(ReadServerData(kSigned, ServerReply::kSigned, Keys(true), u"ok", page, data, error)) << error;
  EXPECT_EQ(T(data.mIMFlag), u"1");
  EXPECT_EQ(T(data.mIMURL), u"http://im.test/chat");
  EXPECT_EQ(T(data.mUserName), u"\u73A9\u5BB6");
  EXPECT_EQ(T(data.mServerLogoffURL), u"http://g.test/logout");
  // The element without a name is skipped; a bracket in a name is only text.
  ASSERT_EQ(data.mServers.size(), 2u);
  EXPECT_EQ(T(data.mServers[0].mName), u"一区");
  EXPECT_EQ(T(data.mServers[1].mName), u"二区 [新]");
  EXPECT_EQ(T(data.mCurrentServer), u"二区 [新]");

  // A later reply keeps the list and only finds the current server again.
  const ServerPage other{u"http://g.test/play?sid=1", u"sid", u""};
  const std::string shorter = R"({"status":"ok","im":"0","servers":[{"name":"x","url":"http://g.test/play?sid=1"}]})";
  ASSERT_TRUE(ReadServerData(shorter, ServerReply::kSigned, Keys(true), u"ok", other, data, error)) << error;
  EXPECT_EQ(data.mServers.size(), 2u);
  // The new reply calls this server "x", yet the name comes from the list kept from the first
  // reply. The flag below does follow the new reply.
  EXPECT_EQ(T(data.mCurrentServer), u"一区");
  EXPECT_EQ(T(data.mIMFlag), u"0");
}

TEST(ServerDataTest, UnsignedReplyMatchesTheServerByIdAndAddsAnUnlistedCurrentServer) {
  const std::string reply = R"({"status":"1","data":{"im_url":"http://im.test/","user_name":"p","server":"三区",
    "list":[{"name":"一区","url":"u1","id":1},{"name":"二区","url":"u2","id":"2"}]}})";
  ServerData data;
  std::string error;
  // Without an IM flag key the values come from "data" and the IM is offered.
  const ServerPage byId{u"http://g.test/s/sid_1934", u"sid", u"server"};
  ASSERT_TRUE(ReadServerData(reply, ServerReply::kUnsigned, Keys(false), u"1", byId, data, error)) << error;
  EXPECT_EQ(T(data.mIMFlag), u"1");
  EXPECT_EQ(T(data.mIMURL), u"http://im.test/");
  EXPECT_EQ(T(data.mCurrentServer), u"二区");
  ASSERT_EQ(data.mServers.size(), 2u);
  // This id is a JSON number and the other a string; both are kept as text, so they compare alike.
  EXPECT_EQ(T(data.mServers[0].mId), u"1");

  ServerData unlisted;
  // 1999 gives id 67, which is not in the list. The reply's "server" name is used instead and
  // appended as a third entry, with the page's own address as its URL.
  const ServerPage unknown{u"http://g.test/s/sid_1999", u"sid", u"server"};
  ASSERT_TRUE(ReadServerData(reply, ServerReply::kUnsigned, Keys(false), u"1", unknown, unlisted, error));
  EXPECT_EQ(T(unlisted.mCurrentServer), u"三区");
  ASSERT_EQ(unlisted.mServers.size(), 3u);
  EXPECT_EQ(T(unlisted.mServers[2].mURL), u"http://g.test/s/sid_1999");
}

TEST(ServerDataTest, ShortReplyGivesOnlyTheIMAddress) {
  ServerData data;
  std::string error;
  ASSERT_TRUE(ReadServerData(R"({"status":"ok","extra":{"im_url":"http://im.test/s","user_name":"no"}})",
                             ServerReply::kShort, Keys(true), u"ok", ServerPage(), data, error));
  EXPECT_EQ(T(data.mIMURL), u"http://im.test/s");
  // The reply does carry a user_name beside the address, but the short form does not take it over.
  EXPECT_EQ(T(data.mUserName), u"");
}

TEST(ServerDataTest, BadRepliesChangeNothingButTheStatus) {
  ServerData data;
  data.mUserName = u"kept";
  std::string error;
  const struct {
    std::string reply;
    const char16_t* status;  // afterwards
  } cases[] = {
      {"not json", u"before"},
      {"[1,2]", u"before"},
      {R"({"status":"fail","user_name":"x"})", u"fail"},
      {R"({"status":"ok","user_name":"x")", u"before"},
  };
  for (const auto& c : cases) {
    // Set again for each row, because a refused reply may still store its status.
    data.mStatus = u"before";
    error.clear();
    EXPECT_FALSE(ReadServerData(c.reply, ServerReply::kSigned, Keys(true), u"ok", ServerPage(), data, error))
        << c.reply;
    EXPECT_FALSE(error.empty()) << c.reply;
    EXPECT_EQ(T(data.mUserName), u"kept");
    // The "fail" reply is well formed, so its status is stored before the refusal. The last reply
    // lacks its closing brace and is refused as a whole, so its "ok" is not stored.
    EXPECT_EQ(T(data.mStatus), c.status) << c.reply;
  }
}

namespace {

// {"status":"ok","a":<depth containers>}: objects {"a":...} or arrays [...].
std::string Nested(size_t depth, bool arrays) {
  std::string reply = R"({"status":"ok","user_name":"p","a":)";
  for (size_t i = 0; i < depth; ++i) reply += arrays ? "[" : R"({"a":)";
  reply += "1";
  for (size_t i = 0; i < depth; ++i) reply += arrays ? "]" : "}";
  return reply + "}";
}

}  // namespace

// A reply nested 100,000 deep overflowed the stack in the walks for the
// first array and the first inner object; it is refused now, in every form,
// and a reply just inside the limit is still read.
TEST(ServerDataTest, DeeplyNestedRepliesAreRefusedInEveryForm) {
  for (const bool arrays : {false, true}) {
    for (const ServerReply form : {ServerReply::kUnsigned, ServerReply::kSigned, ServerReply::kShort}) {
      ServerData data;
      data.mUserName = u"kept";
      std::string error;
      EXPECT_FALSE(ReadServerData(Nested(100000, arrays), form, Keys(true), u"ok", ServerPage(), data, error));
      EXPECT_NE(error.find("deeper than 64"), std::string::npos) << error;
      EXPECT_EQ(T(data.mUserName), u"kept");

      // The top-level object and 63 more levels: read.
      ServerData inside;
      error.clear();
      EXPECT_TRUE(ReadServerData(Nested(kServerDataDepth - 1, arrays), form, Keys(true), u"ok", ServerPage(),
                                 inside, error))
          << error;
      EXPECT_FALSE(ReadServerData(Nested(kServerDataDepth, arrays), form, Keys(true), u"ok", ServerPage(), inside,
                                  error));
    }
  }
}

// A list of 1500 servers fills the title bar's menu and the combo box with
// the first thousand; the page's own server is still found or added.
TEST(ServerDataTest, TheServerListKeepsItsFirstThousand) {
  std::string reply = R"({"status":"ok","user_name":"p","servers":[)";
  for (int i = 1; i <= 1500; ++i) {
    reply += (i > 1 ? "," : "") + std::string(R"({"name":"s)") + std::to_string(i) +
             R"(","url":"http://g.test/play?sid=)" + std::to_string(i) + "\"}";
  }
  reply += "]}";
  ServerData data;
  std::string error;
  const ServerPage page{u"http://g.test/play?sid=1400", u"sid", u""};
  data.mCurrentServer = u"s1400";
  ASSERT_TRUE(ReadServerData(reply, ServerReply::kSigned, Keys(true), u"ok", page, data, error)) << error;
  ASSERT_EQ(data.mServers.size(), kMaxServers + 1);
  EXPECT_EQ(T(data.mServers[kMaxServers - 1].mName), u"s1000");
  EXPECT_EQ(T(data.mServers.back().mName), u"s1400");
  EXPECT_EQ(T(data.mServers.back().mURL), u"http://g.test/play?sid=1400");
}
