// The loader's parameter list: how a name and a text become a pair, where
// the list given to the loader ends, and the alternative hosts.

#include "launcher/delivery/LoaderParameters.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace Orvex;

namespace {

using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;

Pairs Of(const std::vector<LoaderParameter>& pairs) {
  Pairs out;
  for (const LoaderParameter& pair : pairs) out.emplace_back(pair.mName.Str(), pair.mValue.Str());
  return out;
}

}  // namespace

TEST(LoaderParametersTest, PageElementsAndScriptEntriesBecomePairs) {
  LoaderParameters page;
  page.Add(u"param1", u"server=5");
  page.Add(u"param2", u"7");
  page.Add(u"param3", u"url=http://host/a?b=c");
  page.Add(u"param4", u"=only value");
  EXPECT_EQ(Of(page.Pairs()), (Pairs{{u"server", u"5"}, {u"param2", u"7"}, {u"url", u"http://host/a?b=c"},
                                     {u"", u"only value"}}));
  // A pair without a name ends what the loader is given.
  EXPECT_EQ(Of(page.SetupPairs()), (Pairs{{u"server", u"5"}, {u"param2", u"7"}, {u"url", u"http://host/a?b=c"}}));

  // The script's entries come without a name: "b" ends the list.
  LoaderParameters script;
  for (const char16_t* entry : {u"a=1", u"b", u"c=3"}) script.Add(u"", entry);
  EXPECT_EQ(Of(script.Pairs()).size(), 3u);
  EXPECT_EQ(Of(script.SetupPairs()), (Pairs{{u"a", u"1"}}));

  page.Clear();
  EXPECT_TRUE(page.Pairs().empty());
}

TEST(LoaderParametersTest, CdnipNamesTheAlternativeHosts) {
  struct Case {
    const char16_t* name;
    const char16_t* text;
    std::vector<std::u16string> mirrors;
  };
  const Case cases[] = {
      {u"param5", u"cdnip= 10.0.0.1 |\tmirror.example.test ", {u"10.0.0.1", u"mirror.example.test"}},
      {u"cdnip", u"a.test|b.test|c.test", {u"a.test", u"b.test", u"c.test"}},
      {u"param5", u"cdnip=", {}},
      {u"param5", u"CDNIP=a.test", {}},  // the name is exact
      {u"param5", u"cdnips=a.test", {}},
  };
  for (const Case& c : cases) {
    LoaderParameters parameters;
    parameters.Add(c.name, c.text);
    std::vector<std::u16string> mirrors;
    for (_dword i = 0; i < parameters.Mirrors().Count(); ++i) mirrors.emplace_back(parameters.Mirrors()[i].Str());
    EXPECT_EQ(mirrors, c.mirrors) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    EXPECT_EQ(parameters.Pairs().size(), 1u);  // the pair itself goes to the loader too
  }
}
