/*
 * Checks the command that Autorun::Set stores under the current user's Run key by reading the
 * registry directly, so that type, size and terminator are seen as stored. The tests share one
 * value name, which the fixture deletes before and after each of them. A leftover of an aborted
 * run therefore cannot pass for a result, and no test entry stays behind to be run at logon.
 */
#include "engine/platform/win32/Autorun.h"

#include <gtest/gtest.h>

#include "engine/platform/win32/PlatformTestSupport.h"

using namespace Orvex;
using namespace OrvexTest;

namespace {

const wchar_t* const kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The stored value, read back from the registry: its type, its bytes as
// text (terminating NUL included) and its byte size.
struct StoredValue {
  DWORD type = REG_NONE;
  DWORD bytes = 0;
  std::wstring text;
};

bool ReadRunValue(const wchar_t* name, StoredValue& value) {
  HKEY key;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  wchar_t data[1024] = {};
  // Goes in as the buffer's capacity in bytes and comes back as the size of the stored data.
  value.bytes = sizeof(data);
  const LONG result =
      ::RegQueryValueExW(key, name, nullptr, &value.type, reinterpret_cast<BYTE*>(data), &value.bytes);
  ::RegCloseKey(key);
  // The length comes from the byte count, not from a search for the NUL, so the terminator stays
  // in the text: "ab" stored in 6 bytes gives 3 characters.
  value.text.assign(data, value.bytes / sizeof(wchar_t));
  return result == ERROR_SUCCESS;
}

void DeleteRunValue(const wchar_t* name) {
  HKEY key;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
    ::RegDeleteValueW(key, name);
    ::RegCloseKey(key);
  }
}

class AutorunTest : public ::testing::Test {
 protected:
  AutorunTest() { DeleteRunValue(kName); }
  ~AutorunTest() override { DeleteRunValue(kName); }
  static constexpr const wchar_t* kName = L"Orvex Autorun Test Ω";
};

}  // namespace

TEST_F(AutorunTest, StoresTheQuotedPathAndTheArguments) {
  struct Case {
    const wchar_t* path;
    const wchar_t* arguments;
    // The blank after the closing quote is there even when no arguments follow.
    const wchar_t* stored;
  } cases[] = {
      {L"C:\\Games\\Micro Client\\mc.exe", L"", L"\"C:\\Games\\Micro Client\\mc.exe\" "},
      {L"C:\\mc.exe", L"/noshortcut", L"\"C:\\mc.exe\" /noshortcut"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Autorun::Set(E(c.path), E(kName), E(c.arguments))) << c.path;
    StoredValue value;
    ASSERT_TRUE(ReadRunValue(kName, value));
    EXPECT_EQ(value.type, static_cast<DWORD>(REG_SZ));
    // The terminating NUL is part of the stored size.
    const std::wstring stored = std::wstring(c.stored) + L'\0';
    EXPECT_EQ(value.text, stored);
    // For the second case that is 23 characters and the NUL, 24 in all, hence 48 bytes.
    EXPECT_EQ(value.bytes, stored.size() * sizeof(wchar_t));
  }
}

TEST_F(AutorunTest, RefusesAPathHoldingAQuote) {
  EXPECT_FALSE(Autorun::Set(u"C:\\x\" C:\\evil.exe", E(kName), u""));
  // The fixture removed the value beforehand, so a failing read shows that the refused call wrote
  // nothing.
  StoredValue value;
  EXPECT_FALSE(ReadRunValue(kName, value));
}
