/*
 * Runs the path helpers over inputs and expected results: absolute-path detection, canonical form,
 * separator clean-up, joining, and splitting into directory, name and extension. String results
 * pass through Text so that GoogleTest can compare them with literals. The table of canonical
 * cases goes through both the value-returning and the in-place function, which must agree.
 */
#include "engine/common/Path.h"

#include <gtest/gtest.h>

#include <string>

using namespace Orvex;

namespace {

// Copies by length instead of up to a terminator, so a wrong Length() would fail the comparison
// too.
std::u16string Text(const String& s) { return std::u16string(s.Str(), s.Length()); }

struct Mapping {
  const char16_t* in;
  const char16_t* out;
};

}  // namespace

TEST(Path, IsAbsolutePath) {
  EXPECT_TRUE(IsAbsolutePath(u"C:\\x"));
  EXPECT_TRUE(IsAbsolutePath(u"z:"));
  EXPECT_TRUE(IsAbsolutePath(u"\\\\server\\share"));
  EXPECT_FALSE(IsAbsolutePath(u"\\single"));
  EXPECT_FALSE(IsAbsolutePath(u"1:\\x"));
  EXPECT_FALSE(IsAbsolutePath(u"ab:"));
  EXPECT_FALSE(IsAbsolutePath(u""));
  EXPECT_FALSE(IsAbsolutePath(_null));
}

TEST(Path, CanonicalPath) {
  const Mapping cases[] = {
      {u"a/b/../c", u"a\\c"},
      {u"a\\.\\b", u"a\\b"},
      {u"..\\x", u"..\\x"},
      {u"./a/../b", u".\\a\\..\\b"},  // a leading dot: separators only
      {u"a\\b\\c\\..\\..\\d", u"a\\d"},
      {u"b\\..\\c", u"c"},
      {u"a\\.\\.\\b\\.\\c", u"a\\b\\c"},
      {u"dir\\file", u"dir\\file"},
      {u"a.\\b", u"a.\\b"},    // dots inside a name are kept
      {u"b..\\c", u"b..\\c"},
      {u"x\\..\\y?", u"y"},  // '?' is the deletion mark
      {u"http://h/a:b", u"h#a#b"},
      {u"http://host\\p/q.png", u"host#p#q.png"},
      {u"HTTP://h/a", u"HTTP:\\\\h\\a"},  // the prefix is matched in exact case
      {u"http:/", u"http:\\"},
      {u"", u""},
  };
  for (const Mapping& c : cases) {
    EXPECT_EQ(Text(CanonicalPath(c.in)), c.out) << Text(String(c.in)).size();
    // The in-place form needs writable memory, so the literal is copied with its terminator
    // (length + 1).
    _char buffer[kPathUnits];
    std::char_traits<char16_t>::copy(buffer, c.in, std::char_traits<char16_t>::length(c.in) + 1);
    CanonicalPathInPlace(buffer);
    EXPECT_EQ(std::u16string(buffer), c.out);
  }
  // Long names work too (beyond a path buffer).
  const std::u16string longName = std::u16string(2000, u'n') + u"/../x";
  EXPECT_EQ(Text(CanonicalPath(longName.c_str())), u"x");
}

TEST(Path, NormalisePathSeparators) {
  // Trailing separators and a leading ".\" go, but a doubled separator in the middle stays
  // doubled: a//b only has its slashes turned.
  const Mapping cases[] = {
      {u"a/b/c", u"a\\b\\c"}, {u"a\\b\\\\\\", u"a\\b"}, {u"./a/b/", u"a\\b"},
      {u".\\a", u"a"},        {u"..\\a", u"..\\a"},       {u"a//b", u"a\\\\b"},
  };
  for (const Mapping& c : cases) {
    EXPECT_EQ(Text(NormalisePathSeparators(c.in)), c.out);
  }
}

TEST(Path, CombinePath) {
  struct Case {
    const char16_t* directory;
    const char16_t* name;
    const char16_t* expected;
  };
  // An absolute name replaces the directory. Otherwise the two are joined, made canonical and
  // lower-cased: Data/UI with ../Img/bg.PNG loses UI to the ".." and gives data\img\bg.png.
  const Case cases[] = {
      {u"dir", u"C:\\x", u"c:\\x"},
      {u".", u"A\\B", u"a\\b"},
      {u"", u"Name.TXT", u"name.txt"},
      {u"Data/UI", u"../Img/bg.PNG", u"data\\img\\bg.png"},
      {u"root", u"\\\\Server\\share", u"\\\\server\\share"},
      {u"C:\\Games", u"pack.ood", u"c:\\games\\pack.ood"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(CombinePath(c.directory, c.name)), c.expected);
  }
  EXPECT_EQ(Text(LowerCanonicalPath(u"A/./B")), u"a\\b");
}

TEST(Path, NameParts) {
  EXPECT_EQ(Text(PathWithoutExtension(u"dir\\file.tar.gz")), u"dir\\file.tar");
  EXPECT_EQ(Text(PathWithoutExtension(u"noext")), u"noext");
  EXPECT_EQ(Text(PathExtension(u"dir\\file.tar.gz")), u"gz");
  EXPECT_EQ(Text(PathExtension(u"noext")), u"");

  EXPECT_EQ(Text(PathDirectory(u"a\\b\\c.txt", _true)), u"a\\b");
  // With _false the last directory is dropped as well, so a\b\c.txt gives a instead of a\b.
  EXPECT_EQ(Text(PathDirectory(u"a\\b\\c.txt", _false)), u"a");
  EXPECT_EQ(Text(PathDirectory(u"a/b/c", _true)), u"a/b");
  EXPECT_EQ(Text(PathDirectory(u"C:file", _true)), u"C");
  EXPECT_EQ(Text(PathDirectory(u"plain", _true)), u"");
  // '\\' is preferred over '/' even when a '/' comes later.
  EXPECT_EQ(Text(PathDirectory(u"a\\b/c", _true)), u"a");

  struct Case {
    const char16_t* path;
    _bool keepDirectory;
    _bool keepExtension;
    const char16_t* expected;
  };
  // A dot starts an extension only when it lies after the last separator and is not the name's
  // first character, so .profile stays whole.
  const Case cases[] = {
      {u"a\\b\\name.ext", _false, _true, u"name.ext"},
      {u"a\\b\\name.ext", _false, _false, u"name"},
      {u"a\\b\\name.ext", _true, _false, u"a\\b\\name"},
      {u"a.d\\name", _true, _false, u"a.d\\name"},  // a dot in the directory is no extension
      {u"a\\.profile", _false, _false, u".profile"},
      {u"a/b/n.x", _false, _true, u"n.x"},
      {u"C:n.x", _false, _false, u"n"},
      {u"plain", _false, _false, u"plain"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(PathFileName(c.path, c.keepDirectory, c.keepExtension)), c.expected);
  }
}
