/*
 * Compiles patterns into a TextMatcher and compares the spans Find reports, as start and exclusive
 * end in UTF-16 units. FindAll collects the spans and Matches turns them into texts for the option
 * table. Compile has to succeed before Find can report anything, and a matcher may be compiled
 * again, which replaces its expression. The tests also cover limits, empty matches, bad patterns
 * and broken surrogates.
 */
#include "engine/common/TextMatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/common/LogCapture.h"

using namespace Orvex;

namespace {

using Span = std::pair<_dword, _dword>;

std::vector<Span> FindAll(const TextMatcher& matcher, const std::u16string& text, _dword maximum = 16,
                          _bool continueFind = _true) {
  // Both arrays hold 16 entries, so callers must not pass a larger maximum.
  _dword starts[16] = {};
  _dword ends[16] = {};
  const _dword count = matcher.Find(text.c_str(), starts, ends, maximum, continueFind);
  std::vector<Span> spans;
  for (_dword i = 0; i < count; ++i) spans.emplace_back(starts[i], ends[i]);
  return spans;
}

// The matched texts.
std::vector<std::u16string> Matches(const TextMatcher& matcher, const std::u16string& text) {
  std::vector<std::u16string> found;
  for (const Span& s : FindAll(matcher, text)) found.push_back(text.substr(s.first, s.second - s.first));
  return found;
}

using Texts = std::vector<std::u16string>;

}  // namespace

TEST(TextMatcher, FindsTheLaunchersParameterPatterns) {
  TextMatcher matcher;
  ASSERT_TRUE(matcher.Compile(u"server=\\w+"));
  const std::u16string page = u"id=7&server=north_2&name=x";
  _dword start = 0;
  _dword end = 0;
  // A maximum of 1 lets two plain variables stand in for the arrays.
  ASSERT_EQ(matcher.Find(page.c_str(), &start, &end, 1, _false), 1u);
  EXPECT_EQ(page.substr(start, end - start), u"server=north_2");
  // "id=7&" takes up the first 5 units.
  EXPECT_EQ(start, 5u);
  // Case matters without the caseless option.
  EXPECT_TRUE(FindAll(matcher, u"SERVER=a").empty());
}

TEST(TextMatcher, MaximumAndContinueFlag) {
  TextMatcher matcher;
  ASSERT_TRUE(matcher.Compile(u"an"));
  // Without the continue flag the first match ends the search, even with room for 16.
  EXPECT_EQ(FindAll(matcher, u"banana", 16, _false), (std::vector<Span>{{1, 3}}));
  EXPECT_EQ(FindAll(matcher, u"banana", 16, _true), (std::vector<Span>{{1, 3}, {3, 5}}));
  EXPECT_EQ(FindAll(matcher, u"banana", 1, _true), (std::vector<Span>{{1, 3}}));
  EXPECT_TRUE(FindAll(matcher, u"banana", 0, _true).empty());
  // Empty matches step on instead of looping.
  ASSERT_TRUE(matcher.Compile(u"x*"));
  // After the empty match at 0 the search moves to 1 and takes the 'x', then matches emptily at 2
  // and at the end of the text, 3.
  EXPECT_EQ(FindAll(matcher, u"axb"), (std::vector<Span>{{0, 0}, {1, 2}, {2, 2}, {3, 3}}));
}

TEST(TextMatcher, BadPatternIsLoggedAndLeavesNoExpression) {
  Testing::LogCapture log;
  TextMatcher matcher;
  ASSERT_TRUE(matcher.Compile(u"ok"));
  // A failed compile also discards the earlier "ok" expression, which is why the text below finds
  // nothing although it contains "ok".
  EXPECT_FALSE(matcher.Compile(u"(unclosed"));
  EXPECT_FALSE(matcher.IsCompiled());
  EXPECT_EQ(log.trace.Count(u"[OV] Text pattern \"(unclosed\" does not compile"), 1u);
  EXPECT_TRUE(FindAll(matcher, u"ok (unclosed").empty());
  // A lone surrogate in the pattern is no valid UTF-16 either.
  const std::u16string lone = {u'a', _char(0xD800)};
  EXPECT_FALSE(matcher.Compile(lone.c_str()));
  // Without any compile at all nothing is found.
  TextMatcher fresh;
  EXPECT_TRUE(FindAll(fresh, u"anything").empty());
}

TEST(TextMatcher, SubjectWithBrokenSurrogatesStillMatches) {
  TextMatcher matcher;
  ASSERT_TRUE(matcher.Compile(u"b+"));
  // The lone surrogates sit at 1 and 4. They separate the runs of 'b' but still count as one unit
  // each in the spans.
  const std::u16string text = {u'a', _char(0xD800), u'b', u'b', _char(0xDC00), u'b'};
  EXPECT_EQ(FindAll(matcher, text), (std::vector<Span>{{2, 4}, {5, 6}}));
  // An empty match before a surrogate pair steps over the whole pair.
  ASSERT_TRUE(matcher.Compile(u"z*"));
  // The pair takes two units, so the next attempt is at 2, the end, and not at 1 in its middle.
  EXPECT_EQ(FindAll(matcher, u"\U0001F600"), (std::vector<Span>{{0, 0}, {2, 2}}));
}

TEST(TextMatcher, Options) {
  struct Case {
    const char* what;
    const char16_t* pattern;
    _dword options;
    std::u16string text;
    Texts expected;
  };
  // Digits count as delimiters, so "1bad2" matches, but letters do not, so "badge" and "sobad"
  // fail. Blank edges are stricter: of the three words only the middle one has neither a comma nor
  // a full stop beside it. "bxad" fails when spaced because a letter is no delimiter. With
  // "repeat", adjacent hits come back as one match, "abab".
  const Case cases[] = {
      {"caseless", u"abc", _MATCH_CASELESS, u"xAbCx", {u"AbC"}},
      {"caseless beyond ASCII", u"\u00e9t\u00e9", _MATCH_CASELESS, u"L'\u00c9T\u00c9", {u"\u00c9T\u00c9"}},
      {"repeat", u"ab", _MATCH_REPEAT, u"xababy", {u"abab"}},
      // Delimiter edges: the match must stand apart, and its edges are trimmed.
      {"delimited", u"bad", _MATCH_DELIMITER_PREFIX | _MATCH_DELIMITER_SUFFIX, u"so (bad)! x 1bad2", {u"bad", u"bad"}},
      {"delimited inside a word", u"bad", _MATCH_DELIMITER_PREFIX | _MATCH_DELIMITER_SUFFIX, u"badge sobad",
       Texts{}},
      {"delimited at both ends of the text", u"bad", _MATCH_DELIMITER_PREFIX | _MATCH_DELIMITER_SUFFIX, u"bad",
       {u"bad"}},
      {"blank edges", u"bad", _MATCH_BLANK_PREFIX | _MATCH_BLANK_SUFFIX, u"x,bad bad\tbad.", {u"bad"}},
      // A spaced word takes any delimiters between its letters, itself literally.
      {"spaced", u"bad", _MATCH_SPACED, u"b.a-d b a d b\u2022a\u00b7d bxad",
       {u"b.a-d", u"b a d", u"b\u2022a\u00b7d"}},
      {"spaced caseless", u"bad", _MATCH_SPACED | _MATCH_CASELESS, u"B**A**D", {u"B**A**D"}},
      {"spaced metacharacters", u"a+b(", _MATCH_SPACED, u"aab a + b ( a+b(", {u"a + b (", u"a+b("}},
      {"spaced pair", u"x\U0001F600y", _MATCH_SPACED, u"x.\U0001F600.y", {u"x.\U0001F600.y"}},
  };
  for (const Case& c : cases) {
    // Names the table entry in a failure message, as all cases share the same checks.
    SCOPED_TRACE(c.what);
    TextMatcher matcher;
    ASSERT_TRUE(matcher.Compile(c.pattern, c.options));
    EXPECT_EQ(Matches(matcher, c.text), c.expected);
  }
}
