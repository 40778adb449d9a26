// libFuzzer target: a page as the page layer reads it. The bytes are a
// fetched page: its character set is detected and it is decoded, its markup
// read, its parameter elements, its frames' addresses and its scripts'
// external calls taken as the layer takes them, and a console text logged.
// Everything must stay within the input's size and end (the run's -timeout
// catches slow inputs).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/QuietLog.h"
#include "ui/web/PageAddress.h"
#include "ui/web/PageCharset.h"
#include "ui/web/PageConsoleLog.h"
#include "ui/web/PageMarkup.h"
#include "ui/web/PageParams.h"
#include "ui/web/PageScriptCalls.h"

using namespace Orvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  QuietLog();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  DeclaredCharset(bytes);
  const _dword codePage = DetectPageCodePage(bytes);
  const std::u16string text = DecodePageBytes(bytes, codePage);
  const PageMarkup markup(text);
  if (markup.Elements().size() > PageMarkup::kMaxElements) __builtin_trap();
  if (markup.Text().size() > text.size() || markup.Title().size() > text.size()) __builtin_trap();

  std::vector<PageParam> params;
  ReadElementParams(markup, u"param", params);
  for (const PageParam& param : params) {
    if (param.mName.size() > kPageParamUnits || param.mValue.size() > kPageParamUnits) __builtin_trap();
  }
  IsAllowedFrameAddress(u"http://game.test/page/frame.html", {u"http://game.test/", u""});

  // Frame and link addresses against a base of the page's own making too.
  const std::u16string base = params.empty() ? u"http://game.test/a/b/page.html?x=1#y" : params.front().mValue;
  for (const MarkupElement& element : markup.Elements()) {
    for (const char16_t* name : {u"src", u"href"}) {
      if (const std::u16string* link = element.Attribute(name)) {
        ResolvePageAddress(u"http://game.test/a/b/page.html?x=1#y", *link);
        ResolvePageAddress(base, *link);
      }
    }
  }

  PageConsoleLog console;
  _dword now = 0;
  ScriptCallTally tally;
  for (const std::u16string& script : markup.Scripts()) {
    for (const PageScriptCall& call : FindExternalCalls(script, tally)) {
      if (!call.mArguments.empty()) console.Write(1, call.mArguments.back().c_str(), now += 7);
    }
  }
  if (tally.mKept > kMaxPageCalls) __builtin_trap();
  tally.Report();
  EscapeLogText(text.c_str(), PageConsoleLog::kMaxUnits);
  return 0;
}
