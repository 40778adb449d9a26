#include "engine/common/Split.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/common/LogCapture.h"

using namespace Orvex;

namespace {

using Texts = std::vector<std::u16string>;

Texts ToTexts(const Array<String>& pieces) {
  Texts texts;
  for (const String& piece : pieces) texts.emplace_back(piece.Str());
  return texts;
}

Texts SplitOf(const char16_t* text, const char16_t* division, const char16_t* trim = u" \t") {
  Array<String> pieces;
  Split(text, pieces, division, trim);
  return ToTexts(pieces);
}

Texts CommandLineOf(const char16_t* text) {
  Array<String> tokens;
  SplitCommandLine(text, tokens);
  return ToTexts(tokens);
}

}  // namespace

TEST(Split, PiecesAndEmptyPieces) {
  EXPECT_EQ(SplitOf(u"a|b|", u"|"), (Texts{u"a", u"b", u""}));
  EXPECT_EQ(SplitOf(u"", u"|"), (Texts{u""}));
  EXPECT_EQ(SplitOf(u"|a||b", u"|"), (Texts{u"", u"a", u"", u"b"}));
  // Trimming: a piece emptied by it is kept, except the last one.
  EXPECT_EQ(SplitOf(u" a \t| |b ", u"|"), (Texts{u"a", u"", u"b"}));
  EXPECT_EQ(SplitOf(u"a| \t", u"|"), (Texts{u"a"}));
  // Several division characters; the trim set is the caller's.
  EXPECT_EQ(SplitOf(u"x/y\nz", u"/\n", u"xz"), (Texts{u"", u"y"}));
  EXPECT_EQ(SplitOf(u"one", u"|"), (Texts{u"one"}));
}

TEST(Split, OutputIsReplacedAndEmptyDivisionIsReported) {
  Testing::LogCapture log;
  Array<String> pieces;
  pieces.Add(String(u"old"));
  Split(u"a|b", pieces, u"|", u"");
  EXPECT_EQ(ToTexts(pieces), (Texts{u"a", u"b"}));
  Split(u"a|b", pieces, u"", u"");
  EXPECT_TRUE(pieces.IsEmpty());
  EXPECT_EQ(log.error.Count(u"Assertion Failed : division != L\"\""), 1u);
}

TEST(SplitCommandLine, BlanksQuotesAndEmptyTokens) {
  EXPECT_EQ(CommandLineOf(u"x \"y z\""), (Texts{u"x", u"y z"}));
  EXPECT_EQ(CommandLineOf(u"  /copy\t\t/delete  "), (Texts{u"/copy", u"/delete"}));
  // Quotes are dropped wherever they stand; an empty quoted token is no token.
  EXPECT_EQ(CommandLineOf(u"a\"b c\"d \"\" e"), (Texts{u"ab cd", u"e"}));
  // An unclosed quote runs to the end.
  EXPECT_EQ(CommandLineOf(u"run \"C:\\Program Files\\x"), (Texts{u"run", u"C:\\Program Files\\x"}));
  EXPECT_EQ(CommandLineOf(u""), Texts{});
  EXPECT_EQ(CommandLineOf(u" \t "), Texts{});
}
