#include "engine/common/Assert.h"

#include "engine/common/Print.h"

namespace Orvex {

namespace {
// The build's date as the compiler writes it ("Aug 20 2015").
const _char kBuildDate[] = u"" __DATE__;
}  // namespace

void Assert(const _char* expression, const _char* file, _long line) {
  PrintError(u"Build Date : %ls\r\nAssertion Failed : %ls\r\n%ls:%d", kBuildDate, expression, file,
             static_cast<int>(line));
}

}  // namespace Orvex
