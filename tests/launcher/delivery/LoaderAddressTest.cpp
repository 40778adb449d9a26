// The loader address's host for the "Host:" header, the address on a
// mirror, and the launcher's version added to its query.

#include "launcher/delivery/LoaderAddress.h"

#include <gtest/gtest.h>

#include <string>

using namespace Orvex;

namespace {

// Checks four functions that work on address text alone, each through a table of inputs and
// expected results. Every row is independent, so one can be added without touching the others.
// Text turns the engine's string into a standard one, which lets the test framework compare
// contents, and the trace names the row that failed.
std::u16string Text(const String& text) { return std::u16string(text.Str(), text.Length()); }

}  // namespace

// The prefix is matched in either case and needs a backslash or two slashes after the colon:
// "local:/game" is refused, and so is a prefix further inside an address. A bare prefix is still
// local, with an empty path.
TEST(LoaderAddressTest, ALocalSourceNamesAPathAfterItsPrefix) {
  // No such files: the shorter reading.
  struct Case {
    const char16_t* source;
    bool local;
    const char16_t* path;
  } cases[] = {
      {u"local:\\C:\\game\\a.lod", true, u"C:\\game\\a.lod"},
      {u"local:\\\\C:\\game\\a.lod", true, u"C:\\game\\a.lod"},
      {u"LOCAL://C:/game/a.lod", true, u"C:/game/a.lod"},
      {u"Local:\\/srv/game/a.lod", true, u"/srv/game/a.lod"},
      {u"local:\\", true, u""},
      {u"local:C:\\game\\a.lod", false, u""},
      {u"local:/game/a.lod", false, u""},
      {u"http://cdn.test/local://a.lod", false, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source, c.source + std::char_traits<char16_t>::length(c.source)));
    // Starts with other text because a source that is not local must clear the path, not leave it
    // untouched.
    String path = u"before";
    EXPECT_EQ(LocalLoaderPath(c.source, path), c.local);
    EXPECT_EQ(Text(path), c.path);
  }
}

TEST(LoaderAddressTest, TheHostHeaderIsTheAuthoritysHostWithANonDefaultPort) {
  struct Case {
    const char16_t* url;
    const char16_t* host;
  } cases[] = {
      {u"http://cdn.test/games/a.lod", u"cdn.test"},
      {u"http://cdn.test", u"cdn.test"},
      {u"http://cdn.test:8080/a.lod", u"cdn.test:8080"},
      {u"http://cdn.test:80/a.lod", u"cdn.test"},
      {u"HTTPS://cdn.test:443/a.lod", u"cdn.test"},
      {u"https://cdn.test:80/a.lod", u"cdn.test:80"},
      {u"http://user:pw@cdn.test:81/a.lod", u"cdn.test:81"},
      {u" \thttp://cdn.test?x=1 ", u"cdn.test"},
      {u"http://cdn.test#top", u"cdn.test"},
      {u"http://[::1]:81/a.lod", u"[::1]:81"},
      {u"http://cdn.test\r\nX-Injected: 1/a.lod", u""},
      {u"http://cdn.test\x7f/a.lod", u""},
      {u"cdn.test/a.lod", u""},
      {u"http:///a.lod", u""},
      {u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.url, c.url + std::char_traits<char16_t>::length(c.url)));
    EXPECT_EQ(Text(LoaderHostHeader(c.url)), c.host);
  }
}

TEST(LoaderAddressTest, AMirrorTakesTheHostsPlaceOnly) {
  struct Case {
    const char16_t* url;
    const char16_t* mirror;
    const char16_t* result;
  } cases[] = {
      {u"http://cdn.test/cdn.test/a.lod?from=cdn.test", u"10.0.0.2", u"http://10.0.0.2/cdn.test/a.lod?from=cdn.test"},
      {u"http://cdn.test:8080/a.lod", u"10.0.0.2", u"http://10.0.0.2:8080/a.lod"},
      {u"http://cdn.test:8080/a.lod", u"10.0.0.2:81", u"http://10.0.0.2:81/a.lod"},
      {u"http://cdn.test/a.lod", u" 10.0.0.2:81\t", u"http://10.0.0.2:81/a.lod"},
      {u"http://u@cdn.test/a.lod", u"m.test", u"http://u@m.test/a.lod"},
      {u"http://[::1]:8/a.lod", u"[::2]", u"http://[::2]:8/a.lod"},
      {u"http://cdn.test?x", u"m.test", u"http://m.test?x"},
      {u"http://cdn.test/a.lod", u"", u"http://cdn.test/a.lod"},
      {u"cdn.test/a.lod", u"m.test", u"cdn.test/a.lod"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.url, c.url + std::char_traits<char16_t>::length(c.url)));
    EXPECT_EQ(Text(MirrorAddress(c.url, c.mirror)), c.result);
  }
}

// The version goes in before any '#', and a '?' after the '#' does not count as a query. A query
// that is still empty takes no '&'.
TEST(LoaderAddressTest, TheVersionJoinsTheQuery) {
  struct Case {
    const char16_t* url;
    const char16_t* result;
  } cases[] = {
      {u"http://cdn.test/a.lod", u"http://cdn.test/a.lod?pv=10004"},
      {u"http://cdn.test/a.lod?k=1", u"http://cdn.test/a.lod?k=1&pv=10004"},
      {u"http://cdn.test/a.lod?", u"http://cdn.test/a.lod?pv=10004"},
      {u"http://cdn.test/a.lod?k=1#part", u"http://cdn.test/a.lod?k=1&pv=10004#part"},
      {u"http://cdn.test/a.lod#part?k", u"http://cdn.test/a.lod?pv=10004#part?k"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.url, c.url + std::char_traits<char16_t>::length(c.url)));
    EXPECT_EQ(Text(WithLoaderVersion(c.url)), c.result);
  }
}
