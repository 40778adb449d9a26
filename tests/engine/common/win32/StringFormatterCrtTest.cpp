#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <string>

#include "engine/common/FormatCases.h"

// The expectations of the formatter's conversion table, checked against the
// system's own C runtime (the universal CRT's wide printf in its default,
// legacy wide-specifier mode), so that the table itself is the reference.
// Wine's runtime differs from the documented one in two places (it honours
// '0' together with a precision and ignores "hh"); those cases are checked
// by the formatter's own test only.
namespace {

using CommonPrintf = int(__cdecl*)(unsigned long long options, wchar_t* buffer, size_t count,
                                   const wchar_t* format, void* locale, va_list arguments);

CommonPrintf SystemPrintf() {
  static CommonPrintf function = [] {
    HMODULE crt = ::LoadLibraryW(L"ucrtbase.dll");
    return crt != nullptr ? reinterpret_cast<CommonPrintf>(reinterpret_cast<void*>(::GetProcAddress(crt, "__stdio_common_vswprintf")))
                          : nullptr;
  }();
  return function;
}

std::u16string SystemFormatted(const char16_t* format, ...) {
  const unsigned long long kLegacyWideSpecifiers = 0x4;
  const unsigned long long kStandardSnprintf = 0x2;
  // Exactly representable halves round to even, as in today's runtime.
  const unsigned long long kStandardRounding = 0x20;
  wchar_t buffer[512];
  va_list arguments;
  va_start(arguments, format);
  int n = SystemPrintf()(kLegacyWideSpecifiers | kStandardSnprintf | kStandardRounding, buffer, 512,
                         reinterpret_cast<const wchar_t*>(format), nullptr, arguments);
  va_end(arguments);
  if (n < 0) return u"<error>";
  return std::u16string(reinterpret_cast<const char16_t*>(buffer));
}

}  // namespace

TEST(StringFormatterCrt, TableAgreesWithTheSystemCRuntime) {
  ASSERT_NE(nullptr, SystemPrintf());
#define ORVEX_CHECK_CASE(expected, format, ...) \
  EXPECT_EQ(std::u16string(expected), SystemFormatted(format, ##__VA_ARGS__)) << "format: " << #format;
  ORVEX_FORMAT_CASES(ORVEX_CHECK_CASE)
#undef ORVEX_CHECK_CASE
}
