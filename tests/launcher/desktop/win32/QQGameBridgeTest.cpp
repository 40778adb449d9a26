// The bridge against a stand-in of the platform's library: the missing
// library, the client's operations in order, well-formed packets, the
// client's refusals and error codes, and one client per process.

#include "launcher/desktop/QQGameBridge.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "engine/common/LogCapture.h"
#include "engine/platform/win32/RegistryKey.h"
#include "launcher/core/LauncherState.h"
#include "launcher/core/win32/ChildProcess.h"
#include "launcher/desktop/win32/QQGameFolder.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

class QQGameBridgeTest : public ::testing::Test {
 protected:
  ~QQGameBridgeTest() override {
    CloseTencentBridge();
    ::SetDllDirectoryW(nullptr);
    Record(nullptr);
  }
  // The platform's folder as its setup records it (a fake entry); null
  // removes the entry.
  static void Record(const wchar_t* folder) {
    RegistryKey key;
    ASSERT_TRUE(key.Create(HKEY_LOCAL_MACHINE, kQQGameKey, KEY_SET_VALUE | KEY_WOW64_32KEY));
    if (folder == nullptr) {
      key.DeleteValue(kQQGameValue);
    } else {
      ASSERT_TRUE(key.SetString(kQQGameValue, reinterpret_cast<const _char*>(folder)));
    }
  }
  static std::wstring DoubleFolder() { return BuildPath(ORVEX_BINARY_DIR "/qqgame-double"); }
  // The double is the installed platform; the test itself finds it on its
  // search path too.
  static void UseDouble() {
    Record(DoubleFolder().c_str());
    ::SetDllDirectoryW(DoubleFolder().c_str());
  }
  template <typename F>
  static F Double(const char* name) {
    HMODULE module = ::GetModuleHandleW(L"QQGameProcMsgHelper.dll");
    return module != nullptr ? reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(module, name))) : nullptr;
  }
  static std::string Report() {
    auto report = Double<int (*)(char*, int)>("OrvexDoubleReport");
    if (report == nullptr) return "no double";
    static char text[16384];
    report(text, sizeof(text));
    return text;
  }
};

}  // namespace

TEST_F(QQGameBridgeTest, WithoutTheLibraryNothingIsSent) {
  LogCapture log;
  EXPECT_FALSE(CreateTencentClient(u"hello"));
  EXPECT_EQ(log.trace.Count(u"[MC] Load QQGameProcMsgHelper library failed!"), 1u);
  EXPECT_FALSE(SendToTencentClient(1, 2, u"a", u"b"));
  EXPECT_EQ(LauncherState::Get().mQQGameClient, nullptr);
}

TEST_F(QQGameBridgeTest, TheLibraryIsLoadedOnlyFromTheRecordedFolder) {
  // On the search path but not recorded: never loaded by its bare name.
  ::SetDllDirectoryW(DoubleFolder().c_str());
  const std::wstring relative = L"qqgame-double";
  const std::wstring withControl = DoubleFolder() + L"\r\nX";
  const struct {
    const char* what;
    const wchar_t* folder;
  } refused[] = {{"no entry", nullptr},
                 {"a relative folder", relative.c_str()},
                 {"a control character", withControl.c_str()},
                 {"a folder without the library", L"C:\\windows"}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    Record(c.folder);
    LogCapture log;
    EXPECT_FALSE(CreateTencentClient(u"hello"));
    EXPECT_EQ(log.trace.Count(u"[MC] Load QQGameProcMsgHelper library failed!"), 1u);
    EXPECT_EQ(::GetModuleHandleW(L"QQGameProcMsgHelper.dll"), nullptr);
  }
  // Recorded with a trailing backslash: loaded from there.
  Record((DoubleFolder() + L"\\").c_str());
  ::SetDllDirectoryW(nullptr);
  EXPECT_TRUE(CreateTencentClient(u"hello"));
  Report();
}

TEST_F(QQGameBridgeTest, TheClientIsStartedConnectedAndSentWellFormedPackets) {
  LogCapture log;
  UseDouble();
  ASSERT_TRUE(CreateTencentClient(u"room \u4E2D"));
  EXPECT_EQ(log.trace.Count(u"[MC] Create tencent client object Success!"), 1u);
  EXPECT_EQ(Report(), "created\nstart\nhandler\nconnect [room \xE4\xB8\xAD]\n");

  std::u16string longFirst(30, u'\u00E9');  // 60 bytes: whole, 31 would not be
  longFirst += u"\u4E2D";                    // 63 bytes: fits exactly
  longFirst += u"z";                         // cut
  EXPECT_TRUE(SendToTencentClient(5, 6, longFirst.c_str(), u"text"));
  EXPECT_EQ(log.trace.Count(u"[MC] Send msg to tencent client success!"), 1u);
  std::string report = Report();
  ASSERT_EQ(report.compare(0, 15, "send 5 6 63 4 ["), 0) << report;
  EXPECT_EQ(report.substr(15 + 63), "] [text]\n");

  // Not ready: nothing sent; a failed send is logged with its code.
  Double<void (*)(int)>("OrvexDoubleSetReady")(0);
  EXPECT_FALSE(SendToTencentClient(5, 6, u"a", u"b"));
  EXPECT_EQ(Report(), "");
  Double<void (*)(int)>("OrvexDoubleSetReady")(1);
  Double<void (*)(unsigned)>("OrvexDoubleSetSendResult")(87);
  EXPECT_FALSE(SendToTencentClient(5, 6, u"a", u"b"));
  EXPECT_EQ(log.trace.Count(u"[MC] Send msg to tencent client failed! Error Code:87"), 1u);
  Double<void (*)(unsigned)>("OrvexDoubleSetSendResult")(0);
  Report();

  // A second call connects the same client again: none is made or leaked.
  ASSERT_TRUE(CreateTencentClient(u"again"));
  EXPECT_EQ(Report(), "connect [again]\n");
}

TEST_F(QQGameBridgeTest, ARefusedClientIsReported) {
  LogCapture log;
  UseDouble();
  HMODULE library = ::LoadLibraryW(L"QQGameProcMsgHelper.dll");
  ASSERT_NE(library, nullptr);
  Double<void (*)(int)>("OrvexDoubleRefuseCreate")(1);
  EXPECT_FALSE(CreateTencentClient(u"x"));
  EXPECT_EQ(log.trace.Count(u"[MC] Create tencent client object failed!"), 1u);
  EXPECT_FALSE(SendToTencentClient(1, 1, u"a", u"b"));
  Double<void (*)(int)>("OrvexDoubleRefuseCreate")(0);
  Report();
  ::FreeLibrary(library);
}
