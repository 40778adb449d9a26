#include "launcher/core/ShortcutName.h"

#include <gtest/gtest.h>

#include <string>

using namespace Orvex;

// Every shortcut name keeps only its file name without extension, so that
// no title writes outside the desktop folder.
TEST(ShortcutName, KeepsTheFileNameWithoutDirectoryAndExtension) {
  const struct {
    const char16_t* name;
    const char16_t* link;
  } cases[] = {
      {u"Demo Game", u"Demo Game"},
      {u"Game 1.5", u"Game 1"},
      {u"C:\\games\\Demo Game.exe", u"Demo Game"},
      {u"..\\..\\Startup\\evil", u"evil"},
      {u"a\\b/c", u"c"},  // the last separator of any kind
      {u"a/b\\c.d.e", u"c.d"},
      {u"D:evil.lnk", u"evil"},
      {u".profile", u".profile"},
      {u"dir\\", u""},
      {u"", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(std::u16string(ShortcutName(c.name).Str()), std::u16string(c.link))
        << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name));
  }
}
