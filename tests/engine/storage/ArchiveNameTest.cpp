/*
 * Checks the rules that turn the names callers give into the names archives use. Mount names get
 * backslashes and lose trailing separators and blanks but keep their case, while item names are
 * also lowered and given the archive's extension. A separate test refuses item names that would
 * lead out of the archive, and expects a log line for each refusal.
 */
#include "engine/storage/ArchiveName.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/common/LogCapture.h"
#include "engine/storage/StorageTestSupport.h"

using namespace Orvex;
using Orvex::Testing::Text;

TEST(ArchiveName, MountNames) {
  const struct {
    std::u16string given, mount;
  } cases[] = {
      {u"data", u"data"},          {u"Data/Sub/", u"Data\\Sub"}, {u"data\\ \\ ", u"data"},
      {u".", u""},                 {u"./", u""},                {u"", u""},
      {u"..", u".."},              {u"a b", u"a b"},
  };
  // "." and "./" both mean the root and become empty, but ".." is kept as it is.
  for (const auto& c : cases) {
    EXPECT_EQ(c.mount, Text(MountName(c.given.c_str()))) << std::string(c.given.begin(), c.given.end());
  }
}

// Lower case, canonical, and the archive's extension when the name lacks it.
TEST(ArchiveName, ItemNames) {
  const struct {
    std::u16string name, extension, item;
  } cases[] = {
      {u"Data/Textures/../A.PNG", u"", u"data\\a.png"},
      {u"icon", u"png", u"icon.png"},
      {u"icon.PNG", u"png", u"icon.png"},
      {u"icon.png", u"PNG", u"icon.png"},
      {u"icon", u"PNG", u"icon.png"},
      {u"icon.jpg", u"png", u"icon.jpg.png"},
      {u"a/./b.txt", u"", u"a\\b.txt"},
  };
  // The extension is compared without regard to case, so "icon.PNG" gains nothing. A different one
  // is kept and added to: "icon.jpg" becomes "icon.jpg.png".
  for (const auto& c : cases) EXPECT_EQ(c.item, Text(ItemName(c.name.c_str(), c.extension.c_str())));
}

// Every form of a name that would leave its archive's directory is refused with a line.
TEST(ArchiveName, NamesThatLeaveTheArchiveAreRefused) {
  // Parent steps are counted along the path: "a/../../x" goes down one level and up two. Rooted
  // names and those with a colon are refused wherever the colon stands.
  const std::u16string refused[] = {u"..",          u"../x",         u"a/../../x",  u"a\\..\\x", u"..\\",
                                    u"/etc/passwd", u"\\windows",    u"\\\\server\\share\\x",
                                    u"c:\\x",       u"C:x",          u"a:b",        u"dir/c:/x"};
  for (const auto& name : refused) {
    // A new capture for each name keeps the counts below at one line per refusal.
    Testing::LogCapture log;
    EXPECT_FALSE(IsContainedName(name.c_str())) << std::string(name.begin(), name.end());
    EXPECT_EQ(1u, log.trace.Count(u"[RM] Refused item name outside its archive : " + name));
    EXPECT_EQ(1u, log.error.Count(u"[RM] Refused item name outside its archive : " + name));
  }
  // Dots count as a parent step only when ".." is the whole segment, so "a..b", "..." and "..b"
  // are ordinary names.
  const std::u16string accepted[] = {u"a", u"a/b/c.txt", u"a..b", u"...", u"a/..b/c", u"x../y", u".hidden"};
  for (const auto& name : accepted) {
    Testing::LogCapture log;
    EXPECT_TRUE(IsContainedName(name.c_str())) << std::string(name.begin(), name.end());
    EXPECT_TRUE(log.trace.lines.empty());
  }
}
