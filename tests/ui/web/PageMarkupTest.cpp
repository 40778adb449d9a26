// The markup reader on the shapes pages really have: mixed-case tags,
// unquoted and single-quoted attributes, references, comments, scripts
// holding markup, and broken tags that must not swallow the rest.

#include "ui/web/PageMarkup.h"

#include <gtest/gtest.h>

using namespace Orvex;

TEST(PageMarkupTest, ReadsElementsTitleTextAndScripts) {
  PageMarkup markup(
      u"<!DOCTYPE html><HTML><head><TITLE> Server\n list &amp; news </TITLE>"
      u"<script>var s = '<param name=\"x\" value=\"y\">'; external.getNewMsg();</script>"
      u"<style>p { color: red }</style></head>"
      u"<body><!-- <param name=\"hidden\" value=\"1\"> --><p>First  line</p>"
      u"<div>Second&nbsp;line &#x4E2D;&#25991;</div>"
      u"<Param Name=id value=7/><param name='q' value=\"it's\"></body></html>");
  EXPECT_EQ(markup.Title(), u"Server list & news");
  EXPECT_EQ(markup.Text(), u"First line\nSecond line \u4E2D\u6587");
  ASSERT_EQ(markup.Scripts().size(), 1u);
  EXPECT_NE(markup.Scripts()[0].find(u"external.getNewMsg()"), std::u16string::npos);

  std::vector<const MarkupElement*> params;
  for (const MarkupElement& element : markup.Elements()) {
    if (element.mTag == u"param") params.push_back(&element);
  }
  // Neither the commented element nor the one inside the script counts.
  ASSERT_EQ(params.size(), 2u);
  EXPECT_EQ(*params[0]->Attribute(u"name"), u"id");
  EXPECT_EQ(*params[0]->Attribute(u"value"), u"7/");
  EXPECT_EQ(*params[1]->Attribute(u"value"), u"it's");
  EXPECT_EQ(params[1]->Attribute(u"missing"), nullptr);
}

TEST(PageMarkupTest, BrokenMarkupKeepsWhatFollows) {
  struct Case {
    const char16_t* markup;
    const char16_t* text;
  };
  const Case cases[] = {
      {u"a < b and c <3 d", u"a < b and c <3 d"},
      {u"<p>x &bogus; &#xZZ; &amp</p>", u"x &bogus; &#xZZ; &amp"},
      {u"<p title=\"never closed>text", u""},
      {u"<script>unterminated", u""},
      {u"<title>only title", u""},
      {u"text<!-- open comment", u"text"},
      {u"&#0;&#x110000;", u"\uFFFD\uFFFD"},
  };
  for (const Case& c : cases) {
    PageMarkup markup(c.markup);
    EXPECT_EQ(markup.Text(), c.text) << std::string(c.markup, c.markup + std::char_traits<char16_t>::length(c.markup));
  }
}
