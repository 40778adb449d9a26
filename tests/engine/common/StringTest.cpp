/*
 * Exercises String's storage rules and its text operations. The first tests compare Str()
 * addresses and Capacity() to tell the shared empty text, a reused buffer and a new allocation
 * apart; later ones look mainly at the resulting text through Text(). Several cases pass a
 * String's own text back to it, since editing in place or reallocating could otherwise destroy the
 * source. Capacities are counted in units, NUL included.
 */
#include "engine/common/String.h"

#include <gtest/gtest.h>

#include <string>

using namespace Orvex;

namespace {

// Built from Length() rather than up to the NUL, so a wrong stored length shows up as a different
// text.
std::u16string Text(const String& s) { return std::u16string(s.Str(), s.Length()); }

}  // namespace

TEST(String, DefaultAndEmptyAssignmentUseTheSharedEmptyText) {
  String s;
  // Both sides are pointers, so this compares addresses: an empty String points at the shared text
  // and owns no buffer, hence capacity 0.
  EXPECT_EQ(s.Str(), kEmptyText);
  EXPECT_EQ(s.Length(), 0u);
  EXPECT_EQ(s.Capacity(), 0u);

  s = u"owned";
  EXPECT_EQ(s.Capacity(), 6u);  // exact fit, NUL included
  // A count of 0 empties the value whatever the text holds, and gives up the 6-unit buffer too.
  s.Assign(u"ignored", 0);
  EXPECT_EQ(s.Str(), kEmptyText);
  EXPECT_EQ(s.Capacity(), 0u);
  EXPECT_EQ(s.Length(), 0u);

  s = u"again";
  s = u"";
  EXPECT_EQ(s.Str(), kEmptyText);
  EXPECT_EQ(s.Capacity(), 0u);

  s = static_cast<const _char*>(_null);
  EXPECT_EQ(s.Str(), kEmptyText);
}

TEST(String, CapacityIsAnExactFitAndReusedWhenLargeEnough) {
  String s(u"abcdef");
  EXPECT_EQ(s.Capacity(), 7u);
  const _char* buffer = s.Str();
  s = u"xy";  // fits: same buffer, capacity kept
  EXPECT_EQ(s.Str(), buffer);
  EXPECT_EQ(s.Capacity(), 7u);
  EXPECT_EQ(Text(s), u"xy");
  s = u"0123456789";  // grows to exactly 11 units
  EXPECT_EQ(s.Capacity(), 11u);
  EXPECT_EQ(Text(s), u"0123456789");
  // Appending grows to an exact fit as well: 10 + 2 units and the NUL make 13, with no slack for
  // later appends.
  s.Append(u"ab");
  EXPECT_EQ(s.Capacity(), 13u);
}

TEST(String, EmbeddedNulCutsTheLength) {
  const _char text[] = {u'a', u'b', 0, u'c', u'd', 0};
  String s(text, 5);
  EXPECT_EQ(s.Length(), 2u);
  // The buffer is sized for the 5 units asked for plus a NUL, although the length stops at 2.
  EXPECT_EQ(s.Capacity(), 6u);
  s.Assign(text, 5);
  EXPECT_EQ(Text(s), u"ab");
  String t(u"xy");
  // Inserting a, b, NUL, c after the 'x' puts the old 'y' behind the NUL, so it drops out of the
  // text as well.
  t.Insert(1, text, 4);
  EXPECT_EQ(Text(t), u"xab");
}

TEST(String, CopiesNeverShareAndAssignFromOwnText) {
  String a(u"shared?");
  String b(a);
  EXPECT_NE(a.Str(), b.Str());
  EXPECT_EQ(a, b);
  b = a;
  EXPECT_NE(a.Str(), b.Str());

  // Assigning a piece of the value's own text, with and without reallocation.
  String c(u"hello world");
  c.Assign(c.Str() + 6);
  EXPECT_EQ(Text(c), u"world");
  String d(u"ab");
  // The result needs 5 units and the buffer has 3, so it must grow while the source still lies in
  // the old buffer.
  d.Insert(1, d.Str(), 2);
  EXPECT_EQ(Text(d), u"aabb");
  String e(u"abcdef");
  e.Remove(4);  // room for the insertion in place
  // Length 4 plus 2 and the NUL just fits the 7 units kept by Remove. Opening the gap moves the
  // source "bc" itself, which the insertion has to allow for.
  e.Insert(0, e.Str() + 1, 2);
  EXPECT_EQ(Text(e), u"bcabcd");
}

TEST(String, InsertAndRemoveRanges) {
  struct Case {
    const char16_t* start;
    _dword position;
    const char16_t* text;
    _dword n;
    const char16_t* expected;
  };
  const Case inserts[] = {
      {u"abc", 0, u"XY", String::kAll, u"XYabc"},
      {u"abc", 1, u"XY", String::kAll, u"aXYbc"},
      {u"abc", 3, u"XY", String::kAll, u"abcXY"},  // at length: appends
      {u"abc", 4, u"XY", String::kAll, u"abc"},    // past length: nothing
      {u"abc", 2, u"XYZ", 1, u"abXc"},
      {u"", 0, u"XY", String::kAll, u"XY"},
  };
  for (const Case& c : inserts) {
    String s(c.start);
    s.Insert(c.position, c.text, c.n);
    EXPECT_EQ(Text(s), c.expected) << "insert into " << Text(String(c.start)).size();
  }
  String s(u"ac");
  // The second position equals the new length 3 and so appends; 9 lies past the end and is
  // ignored.
  s.Insert(1, u'b').Insert(3, u'd').Insert(9, u'z');
  EXPECT_EQ(Text(s), u"abcd");

  struct Range {
    _dword start;
    _dword count;
    const char16_t* expected;
  };
  // A count reaching past the end is clamped, while a start at or past the length, or a count of
  // 0, leaves the text alone.
  const Range removes[] = {
      {2, String::kAll, u"ab"}, {2, 2, u"abef"}, {2, 100, u"ab"},
      {6, 1, u"abcdef"},        {9, 1, u"abcdef"}, {0, 0, u"abcdef"},
      {0, 6, u""},
  };
  for (const Range& r : removes) {
    String t(u"abcdef");
    t.Remove(r.start, r.count);
    EXPECT_EQ(Text(t), r.expected) << r.start << "," << r.count;
    // Text() reads by length and would not notice a missing terminator.
    EXPECT_EQ(t.Str()[t.Length()], 0);
  }
}

TEST(String, SubStringConcatenationAndLower) {
  const String s(u"abcdef");
  EXPECT_EQ(Text(s.SubString(2, 3)), u"cde");
  EXPECT_EQ(Text(s.SubString(4, 10)), u"ef");
  EXPECT_EQ(Text(s.SubString(4)), u"ef");
  EXPECT_TRUE(s.SubString(6).IsEmpty());
  EXPECT_TRUE(s.SubString(7, 1).IsEmpty());

  EXPECT_EQ(Text(s + u"gh"), u"abcdefgh");
  EXPECT_EQ(Text(u"<" + s), u"<abcdef");
  EXPECT_EQ(Text(s + s), u"abcdefabcdef");
  EXPECT_EQ(Text(s + u'!'), u"abcdef!");
  EXPECT_EQ((String(u"ab") + u"cd").Capacity(), 5u);

  // '@' and '[' are the direct neighbours of 'A' to 'Z' and catch a range check that is off by
  // one.
  String mixed(u"AbZ@[\u00C4\u0130z");
  mixed.ToLower();
  EXPECT_EQ(Text(mixed), u"abz@[\u00C4\u0130z");  // only ASCII letters fold
}

TEST(String, CompareAndEquality) {
  EXPECT_EQ(String::Compare(u"abc", u"abc"), 0);
  EXPECT_EQ(String::Compare(u"abc", u"abd"), -1);
  EXPECT_EQ(String::Compare(u"abd", u"abc"), 1);
  EXPECT_EQ(String::Compare(u"ab", u"abc"), -1);
  EXPECT_EQ(String::Compare(u"\uFFFF", u"a"), 1);  // unsigned units
  // 'A' (0x41) lies below 'a' (0x61), so upper case sorts first when case counts.
  EXPECT_EQ(String::Compare(u"ABC", u"abc"), -1);
  EXPECT_EQ(String::Compare(u"ABC", u"abc", _false), 0);
  // Without case the letters compare as lower case: '_' sorts before 'a'.
  EXPECT_LT(String::Compare(u"_", u"A", _false), 0);
  // A null text compares as an empty one.
  EXPECT_EQ(String::Compare(_null, u""), 0);

  const String a(u"Key");
  EXPECT_TRUE(a == String(u"Key"));
  EXPECT_TRUE(a == u"Key");
  EXPECT_TRUE(u"Key" == a);
  EXPECT_TRUE(a != u"key");
  EXPECT_TRUE(a != String(u"Ke"));
}

TEST(String, Searches) {
  const String s(u"xAbcabc");
  EXPECT_EQ(s.IndexOf(u'b'), 2);
  EXPECT_EQ(s.IndexOf(u'a'), 4);
  EXPECT_EQ(s.IndexOf(u'a', _false), 1);
  EXPECT_EQ(s.IndexOf(u'q'), -1);
  // The terminator is not part of the text, so looking for NUL finds nothing.
  EXPECT_EQ(s.IndexOf(_char(0)), -1);
  EXPECT_EQ(s.LastIndexOf(u'A'), 1);
  EXPECT_EQ(s.LastIndexOf(u'A', _false), 4);
  EXPECT_EQ(s.LastIndexOf(_char(0)), -1);

  EXPECT_EQ(s.IndexOf(u"bc"), 2);
  EXPECT_EQ(s.IndexOf(u"abc"), 4);
  EXPECT_EQ(s.IndexOf(u"abc", _false), 1);
  // Starting at 3 passes over the match at 2; the result still counts from the start of the text.
  EXPECT_EQ(s.IndexOf(u"bc", _true, 3), 5);
  EXPECT_EQ(s.IndexOf(u"abcd"), -1);
  EXPECT_EQ(s.IndexOf(u""), -1);
  EXPECT_EQ(s.IndexOf(u"c", _true, 99), -1);

  EXPECT_TRUE(s.StartsWith(u'x'));
  EXPECT_FALSE(s.StartsWith(u'X'));
  EXPECT_TRUE(s.StartsWith(u'X', _false));
  EXPECT_FALSE(s.StartsWith(_char(0)));
  // The first stored unit here is the NUL, yet it does not count as a prefix.
  EXPECT_FALSE(String().StartsWith(_char(0)));
  EXPECT_TRUE(s.StartsWith(u"xAb"));
  EXPECT_TRUE(s.StartsWith(u"XaB", _false));
  EXPECT_FALSE(s.StartsWith(u"XaB"));
  // An empty prefix gives false, unlike starts_with in the standard library.
  EXPECT_FALSE(s.StartsWith(u""));
  EXPECT_FALSE(s.StartsWith(u"xAbcabcx"));
}

TEST(String, ReplaceAll) {
  struct Case {
    const char16_t* text;
    const char16_t* from;
    const char16_t* to;
    _bool caseSensitive;
    const char16_t* expected;
  };
  // The search must go on behind the inserted text: in the first two cases the new text contains
  // the old one, and searching it again would not end.
  const Case cases[] = {
      {u"xaxa", u"a", u"ab", _true, u"xabxab"},  // the new text holds the old one
      {u"aaa", u"a", u"aa", _true, u"aaaaaa"},
      {u"aXAx", u"xa", u"-", _false, u"a-x"},
      {u"aXAx", u"xa", u"-", _true, u"aXAx"},
      {u"abcabc", u"abc", u"", _true, u""},
      {u"abc", u"", u"zz", _true, u"abc"},  // empty old text: nothing
      {u"one two", u"two", u"three", _true, u"one three"},
  };
  for (const Case& c : cases) {
    String s(c.text);
    s.ReplaceAll(c.from, c.to, c.caseSensitive);
    EXPECT_EQ(Text(s), c.expected);
  }
  String self(u"ab");
  // The argument must keep reading as "ab" while the value is rebuilt: 'a' followed by "ab" gives
  // "aab".
  self.ReplaceAll(u"b", self);  // the new text is the value itself
  EXPECT_EQ(Text(self), u"aab");

  String units(u"a/b/C/c");
  units.Replace(u'/', u'\\');
  EXPECT_EQ(Text(units), u"a\\b\\C\\c");
  units.Replace(u'c', u'x', _false);
  EXPECT_EQ(Text(units), u"a\\b\\x\\x");
}

TEST(String, Trims) {
  String s(u" \tText\t ");
  s.TrimLeft(u" \t");
  EXPECT_EQ(Text(s), u"Text\t ");
  s.TrimRight(u" \t");
  EXPECT_EQ(Text(s), u"Text");

  String both(u"xXmidXx");
  // The argument is a set of characters, not a prefix: the upper-case 'X' stops the trimming until
  // case is ignored.
  both.Trim(u"x");
  EXPECT_EQ(Text(both), u"XmidX");
  both.Trim(u"x", _false);
  EXPECT_EQ(Text(both), u"mid");

  String all(u"aaaa");
  all.Trim(u"a");
  EXPECT_TRUE(all.IsEmpty());
  EXPECT_EQ(all.Str()[0], 0);

  String run(u"--a-b--");
  run.TrimCharLeft(u'-');
  EXPECT_EQ(Text(run), u"a-b--");
  run.TrimCharRight(u'-');
  EXPECT_EQ(Text(run), u"a-b");
  String letters(u"aAbaA");
  letters.TrimCharRight(u'a', _false);
  EXPECT_EQ(Text(letters), u"aAb");
  // Trimming NUL changes nothing.
  letters.TrimCharLeft(_char(0));
  EXPECT_EQ(Text(letters), u"aAb");
}

TEST(String, MoveTakesTheBufferOver) {
  String a(u"moved text");
  const _char* buffer = a.Str();
  // The cast does what std::move would. The buffer changes owner without a copy, and the source
  // falls back to the shared empty text.
  String b(static_cast<String&&>(a));
  EXPECT_EQ(b.Str(), buffer);
  EXPECT_EQ(a.Str(), kEmptyText);
  EXPECT_EQ(a.Capacity(), 0u);
  String c(u"x");
  // The target already owns a buffer here, and must still end up with the one taken over.
  c = static_cast<String&&>(b);
  EXPECT_EQ(c.Str(), buffer);
  EXPECT_EQ(Text(c), u"moved text");
}
