// The server-data request: the page's server parameter, the unsigned
// reply's server id, the address with its signature, and the host of an
// address.

#include "launcher/delivery/ServerDataRequest.h"

#include <gtest/gtest.h>

#include <string>

using namespace Orvex;

namespace {

std::u16string T(const String& text) { return std::u16string(text.Str()); }

}  // namespace

TEST(ServerDataRequestTest, ParamValueTakesTheFirstNameFollowedByWordCharacters) {
  const struct {
    const char16_t* url;
    const char16_t* name;
    const char16_t* alt;
    const char16_t* value;
  } cases[] = {
      {u"http://g.test/play?sid=12&x=1", u"sid", u"", u"12"},
      {u"http://g.test/play?sid=&sid=7", u"sid", u"", u"7"},
      {u"http://g.test/play?sid=S4_b-c", u"sid", u"", u"S4_b"},
      {u"http://g.test/play?server=9", u"sid", u"server", u"9"},
      {u"http://g.test/play?x=1", u"sid", u"server", u""},
      // A name is text, never a pattern.
      {u"http://g.test/play?s.d=3&sid=4", u"s.d", u"", u"3"},
      {u"http://g.test/play?sxd=3", u"s.d", u"", u""},
      {u"http://g.test/play?sid=3", u"", u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(T(ParamValue(c.url, c.name, c.alt)), c.value) << T(String(c.url)).size();
}

TEST(ServerDataRequestTest, ServerIdIsTheNumberAfterTheNameLess1932) {
  EXPECT_EQ(T(ServerId(u"http://g.test/play/sid_1935", u"sid", u"server")), u"3");
  EXPECT_EQ(T(ServerId(u"http://g.test/play/sid_1940x", u"sid", u"server")), u"8");
  EXPECT_EQ(T(ServerId(u"http://g.test/play?server=5", u"sid", u"server")), u"5");
  EXPECT_EQ(T(ServerId(u"http://g.test/play", u"sid", u"server")), u"");
}

TEST(ServerDataRequestTest, SignedAddressesCarryTheValueWithItsPrefixAndTheSignature) {
  // The page's sid=12 with the signature template k={sid}: {sid} becomes S12
  // everywhere and {sign} the MD5 text of "k=S12".
  EXPECT_EQ(T(ServerDataURL(u"http://i.test/info?sid={sid}&sign={sign}&again={sid}", u"sid", u"",
                            u"http://g.test/play?sid=12", u"k={sid}")),
            u"http://i.test/info?sid=S12&sign=a8da0de10103b0ba60743604baada77a&again=S12");
  // A value that already starts with "S" is not prefixed again.
  EXPECT_EQ(T(ServerDataURL(u"x?sid={sid}&s={sign}", u"sid", u"", u"p?sid=S12", u"k={sid}")),
            u"x?sid=S12&s=a8da0de10103b0ba60743604baada77a");
  // Unsigned: the value as it is, and no signature.
  EXPECT_EQ(T(ServerDataURL(u"x?sid={sid}&s={sign}", u"sid", u"", u"p?sid=12", u"")), u"x?sid=12&s={sign}");
}

TEST(ServerDataRequestTest, TheSignatureIsTheUsualMd5TextOfTheUtf8Bytes) {
  // RFC 1321's test vector for "abc".
  EXPECT_EQ(T(ServerDataURL(u"{sign}", u"", u"", u"", u"abc")), u"900150983cd24fb0d6963f7d28e17f72");
  // Non-ASCII text is signed as UTF-8: MD5 of the bytes E4 B8 AD.
  EXPECT_EQ(T(ServerDataURL(u"{sign}", u"", u"", u"", u"\u4E2D")), u"aed1dfbc31703955e64806b799b67645");
}

TEST(ServerDataRequestTest, UrlHostIsTheAuthorityWithoutUserAndPort) {
  const struct {
    const char16_t* url;
    const char16_t* host;
  } cases[] = {
      {u"http://games.test/path", u"games.test"},
      {u"https://user:pw@games.test:8080/a?b", u"games.test"},
      {u"http://127.0.0.2:8718", u"127.0.0.2"},
      {u"http://[::1]:80/x", u"[::1]"},
      {u"games.test/path", u""},
      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(T(UrlHost(c.url)), c.host) << T(String(c.url)).size();
}
