/*
 * Checks that ResolvePageAddress turns a page's address and a link on it into the full address to
 * load.
 */
#include "ui/web/PageAddress.h"

#include <gtest/gtest.h>

using namespace Orvex;

TEST(PageAddressTest, ResolvesLinksAgainstThePage) {
  struct Case {
    const char16_t* base;
    const char16_t* link;
    const char16_t* address;
  };
  // Surplus ".." steps stop at the root, a link starting with "?" keeps the page's path but
  // replaces its query, and one starting with "//" takes only the scheme from the page.
  const Case cases[] = {
      {u"http://a.test/x/page.html?q=1", u"frame.html?id=2", u"http://a.test/x/frame.html?id=2"},
      {u"http://a.test/x/page.html", u"/root.html", u"http://a.test/root.html"},
      {u"http://a.test/x/y/page.html", u"../up.html", u"http://a.test/x/up.html"},
      {u"http://a.test/x/page.html", u"./here.html", u"http://a.test/x/here.html"},
      {u"https://a.test/x/page.html", u"//b.test/f.html", u"https://b.test/f.html"},
      {u"http://a.test/x/page.html", u"http://c.test:81/f", u"http://c.test:81/f"},
      {u"http://a.test", u"f.html", u"http://a.test/f.html"},
      {u"http://a.test/p.html?old", u"?new", u"http://a.test/p.html?new"},
      {u"http://a.test/../../p.html", u"../../q.html", u"http://a.test/q.html"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolvePageAddress(c.base, c.link), c.address);
}
