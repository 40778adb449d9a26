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
      // The ';' of a reference is at most ten units after its '&'.
      {u"&#00000038;|&#000000038;|&#0000000038;", u"&|&#000000038;|&#0000000038;"},
  };
  for (const Case& c : cases) {
    PageMarkup markup(c.markup);
    EXPECT_EQ(markup.Text(), c.text) << std::string(c.markup, c.markup + std::char_traits<char16_t>::length(c.markup));
  }
}

// A megabyte of '&' searched for a ';' from every '&' to the end of the
// text: a page of 400,000 of them held the page layer's worker for minutes.
// Each search now ends ten units on; the text and the value stay as sent.
TEST(PageMarkupTest, AMegabyteOfAmpersandsIsTakenAsText) {
  const std::u16string run(1u << 20, u'&');
  PageMarkup inText(u"<p>" + run + u"</p>");
  EXPECT_EQ(inText.Text(), run);

  PageMarkup inValue(u"<param name=\"a\" value=\"" + run + u";\">");
  ASSERT_EQ(inValue.Elements().size(), 1u);
  const std::u16string* value = inValue.Elements()[0].Attribute(u"value");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(*value, run + u";");
}

// Elements beyond the limit are read but not kept: the text after them is
// still there, and the count of the dropped ones is told.
TEST(PageMarkupTest, KeepsAtMostTheElementLimit) {
  std::u16string page;
  for (size_t i = 0; i < PageMarkup::kMaxElements + 10; ++i) page += u"<b>";
  PageMarkup markup(page + u"<p>end</p>");
  EXPECT_EQ(markup.Elements().size(), PageMarkup::kMaxElements);
  EXPECT_EQ(markup.DroppedElements(), 11u);  // ten <b> and the <p>
  EXPECT_EQ(markup.Text(), u"end");
}

// An element keeps its first attributes only: a tag of a million of them
// costs no more than its text.
TEST(PageMarkupTest, KeepsAtMostTheAttributeLimit) {
  std::u16string tag = u"<param name=a value=b";
  for (int i = 0; i < 100000; ++i) tag += u" x";
  PageMarkup markup(tag + u"><p>after</p>");
  ASSERT_EQ(markup.Elements().size(), 2u);
  EXPECT_EQ(markup.Elements()[0].mAttributes.size(), PageMarkup::kMaxAttributes);
  EXPECT_EQ(*markup.Elements()[0].Attribute(u"value"), u"b");
  EXPECT_EQ(markup.Text(), u"after");
}
