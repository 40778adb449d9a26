// The launcher program delivering the game against the demo operator site:
// the game page's parameters, the loader's download (with its mirrors), its
// checks, the sample loader driven through its exports (its journal proves
// the order and the arguments), the refusals shown on the loading screen,
// and the second name of a loader file in use.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/common/NamedByteBuffer.h"
#include "engine/platform/WebDownload.h"
#include "launcher/core/win32/DemoSiteConfig.h"
#include "launcher/core/win32/LauncherRun.h"
#include "launcher/support/win32/BrandedLauncher.h"
#include "ui/controls/GdiPlus.h"
#include "ui/web/win32/PngShot.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

const wchar_t kMainClass[] = L"Orvex Main Window";
const wchar_t kQuestionClass[] = L"#32770";
const char kSupport[] = "loaders@example.test";

std::wstring Environment(const wchar_t* name) {
  wchar_t value[512] = {};
  ::GetEnvironmentVariableW(name, value, 512);
  return value;
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// A journal line without its sequence number and thread: "_OrvexSetup ...".
std::string Call(const std::string& line) {
  const size_t at = line.find(" _Orvex");
  return at == std::string::npos ? line : line.substr(at + 1);
}
std::string Thread(const std::string& line) {
  const size_t at = line.find("thread=");
  return at == std::string::npos ? "" : line.substr(at, line.find(' ', at) - at);
}

// The game window: the engine window inside the main window.
HWND FindGameWindow(HWND main) {
  struct Search {
    HWND found = nullptr;
  } search;
  ::EnumChildWindows(
      main,
      [](HWND child, LPARAM data) -> BOOL {
        wchar_t kind[64] = {};
        ::GetClassNameW(child, kind, 64);
        if (std::wstring(kind) != kMainClass) return TRUE;
        reinterpret_cast<Search*>(data)->found = child;
        return FALSE;
      },
      LPARAM(&search));
  return search.found;
}

// What the screen shows of a window (the main window is not layered).
struct Picture {
  int mWidth = 0;
  int mHeight = 0;
  std::vector<_dword> mPixels;
  _dword At(int x, int y) const { return mPixels[size_t(y) * size_t(mWidth) + size_t(x)] & 0xFFFFFF; }
};

Picture Capture(HWND window) {
  Picture picture;
  RECT rect;
  if (!::GetWindowRect(window, &rect)) return picture;
  picture.mWidth = rect.right - rect.left;
  picture.mHeight = rect.bottom - rect.top;
  if (picture.mWidth <= 0 || picture.mHeight <= 0) return Picture();
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = picture.mWidth;
  info.bmiHeader.biHeight = -picture.mHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  ::BitBlt(memory, 0, 0, picture.mWidth, picture.mHeight, screen, rect.left, rect.top, SRCCOPY);
  ::GdiFlush();
  picture.mPixels.assign(static_cast<_dword*>(bits), static_cast<_dword*>(bits) + picture.mWidth * picture.mHeight);
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
  return picture;
}

// A page of the demo site, fetched in this thread.
std::string Fetch(const std::wstring& url) {
  NamedByteBuffer buffer;
  ProgressCell progress;
  DownloadToBuffer(reinterpret_cast<const _char*>(url.c_str()), &buffer, 10000, 0, -1, WebConnection(), u"",
                   &progress);
  if (!progress.IsComplete()) return std::string();
  return std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.Size());
}

// Each run: a folder of its own, a copy of the launcher with the test trust
// settings, an application name of its own (so its loader directory in the
// profile is new), and the sample loader's journal in the folder.
class GameDeliveryProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    site = Environment(L"ORVEX_DEMO_SITE");
    ASSERT_FALSE(site.empty()) << "ORVEX_DEMO_SITE names no demo site (run-tests.sh starts one)";
    const std::wstring unique = std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(::GetTickCount());
    folder = std::filesystem::temp_directory_path() / (L"mc-delivery-" + unique);
    std::filesystem::create_directories(folder);
    appName = L"mcdelivery" + unique;
    loaderDirectory = std::filesystem::path(Environment(L"USERPROFILE")) / L"orvex" / appName;
    WriteDemoSiteConfig(folder, Narrow(site),
                        "  shortName = '" + Narrow(appName) + "',\n  pluginInstallerURL = '',\n");
    journal = folder / "journal.txt";
    ::SetEnvironmentVariableW(L"ORVEX_SAMPLE_JOURNAL", journal.wstring().c_str());
    ::SetEnvironmentVariableW(L"ORVEX_SAMPLE_READY_AFTER", L"10");
  }
  void TearDown() override {
    ::SetEnvironmentVariableW(L"ORVEX_SAMPLE_JOURNAL", nullptr);
    ::SetEnvironmentVariableW(L"ORVEX_SAMPLE_READY_AFTER", nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::remove_all(loaderDirectory, ignored);
  }

  // The launcher copy whose trust settings accept the sample publisher and
  // name the demo site's revocation list of that name.
  std::wstring Program(const std::string& revocation = "empty") {
    const std::string trust = "[trust]\r\npublisher1=Orvex Sample Publisher\r\nrevocationURL=" + Narrow(site) +
                              "/revocation/" + revocation + "\r\nsupport=" + kSupport + "\r\n";
    std::string error;
    const std::wstring program =
        MakeBrandedLauncher(BuildPath(ORVEX_BINARY_DIR "/micro-client.exe"), folder.wstring(), trust, error);
    EXPECT_FALSE(program.empty()) << error;
    return program;
  }
  std::wstring Start(const std::wstring& program, const std::wstring& knobs) {
    return L"\"" + program + L"\" " + site + L"/game/play?sid=1&" + knobs;
  }
  static std::wstring Variant(const char* name) {
    return BuildPath(ORVEX_BINARY_DIR "/sample-loader/variants/") + Wide(name);
  }

  // Closing the main window asks; yes ends the program.
  static void Finish(LauncherRun& run) {
    HWND main = run.FindWindow(kMainClass, true);
    ASSERT_NE(main, nullptr) << run.Tail();
    ::PostMessageW(main, WM_CLOSE, 0, 0);
    HWND box = run.FindWindow(kQuestionClass, true, 30);
    ASSERT_NE(box, nullptr) << run.Tail();
    ::PostMessageW(box, WM_COMMAND, IDYES, 0);
    ASSERT_TRUE(run.WaitForExit(30)) << run.Tail();
  }

  std::vector<std::string> Calls() {
    std::vector<std::string> calls;
    for (const std::string& line : Lines(journal)) calls.push_back(Call(line));
    return calls;
  }

  std::wstring site;
  std::wstring appName;
  std::filesystem::path folder;
  std::filesystem::path loaderDirectory;
  std::filesystem::path journal;
};

}  // namespace

// The typical run: game page → parameters → loader download → digest →
// trust → load → creation → the parameters once each → loading screen →
// first frame → updates and renders → a window message reaches the game →
// unload, all on the launcher's UI thread.
TEST_F(GameDeliveryProgram, TypicalRunDrivesTheSampleLoaderThroughItsExports) {
  LauncherRun run(Start(Program(), L"loader=signed"), folder.wstring());
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitForLine(L"[MC] Use remote loader: " + site + L"/files/signed.lod")) << run.Tail();
  ASSERT_TRUE(run.WaitForLine(L"[MC] Start download loader from " + site + L"/files/signed.lod?pv=10004"))
      << run.Tail();
  ASSERT_TRUE(run.WaitForLine(L"[MC] Loader saved to ", 60)) << run.Tail();
  ASSERT_TRUE(run.WaitForLine(L"[MC] Loader created the game")) << run.Tail();
  ASSERT_TRUE(run.WaitForLine(L"[MC] First game frame")) << run.Tail();

  HWND main = run.FindWindow(kMainClass, true);
  ASSERT_NE(main, nullptr) << run.Tail();
  HWND game = FindGameWindow(main);
  ASSERT_NE(game, nullptr) << run.Tail();
  // A key for the game: the launcher does not use it, so the game gets it.
  ::PostMessageW(game, WM_KEYDOWN, 'Q', 0x00100001);
  bool reached = false;
  for (int i = 0; i < 100 && !reached; ++i) {
    for (const std::string& call : Calls()) {
      if (call.rfind("_OrvexMessage", 0) == 0 && call.find("message=256 first=0x51") != std::string::npos) reached = true;
    }
    if (!reached) ::Sleep(100);
  }
  EXPECT_TRUE(reached) << run.Tail();
  // The sample loader paints its bands into the game window.
  ::Sleep(300);
  const Picture frame = Capture(game);
  SaveScreenshot(frame, "game-frame.png");
  size_t banded = 0;
  for (_dword pixel : frame.mPixels) {
    const _dword rgb = pixel & 0xFFFFFF;  // 0xRRGGBB as the bitmap stores it
    banded += rgb == 0x1f4e79 || rgb == 0x2e75b6 || rgb == 0x9dc3e6 || rgb == 0xf4b183 ? 1 : 0;
  }
  EXPECT_GT(banded, frame.mPixels.size() / 2) << "the game frame is not the sample loader's";
  Finish(run);

  const std::vector<std::string> lines = Lines(journal);
  ASSERT_GE(lines.size(), 5u);
  const std::vector<std::string> calls = Calls();
  EXPECT_EQ(calls[0].substr(0, 12), "_OrvexCreate");
  EXPECT_NE(calls[0].find("first=\"\" second=\"\" third=\"\" flag=1 -> 1"), std::string::npos) << calls[0];
  // The page's parameters in page order, each once.
  EXPECT_EQ(calls[1], "_OrvexSetup name=\"server\" value=\"1\"");
  EXPECT_EQ(calls[2], "_OrvexSetup name=\"param2\" value=\"7\"");
  EXPECT_EQ(calls[3].substr(0, 29), "_OrvexSetup name=\"cdnip\" valu");
  size_t firstFrame = 0, messages = 0, setups = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].rfind("_OrvexSetup", 0) == 0) ++setups;
    if (calls[i].rfind("_OrvexMessage", 0) == 0) {
      ++messages;
      EXPECT_GT(firstFrame, 0u) << "a message before the first frame: " << calls[i];
    }
    if (firstFrame == 0 && calls[i].find("-> 1") != std::string::npos && calls[i].rfind("_OrvexUpdate", 0) == 0) {
      firstFrame = i;
      ASSERT_LT(i + 1, calls.size());
      EXPECT_EQ(calls[i + 1].rfind("_OrvexRender", 0), 0u) << calls[i + 1];
    }
  }
  EXPECT_EQ(setups, 3u);
  EXPECT_GT(firstFrame, 4u);
  EXPECT_GE(messages, 1u);
  EXPECT_EQ(calls.back().rfind("_OrvexDelete", 0), 0u) << calls.back();
  for (const std::string& line : lines) EXPECT_EQ(Thread(line), Thread(lines[0])) << line;

  // The main host served the loader, asked with its own name.
  const std::string log = Fetch(site + L"/loader-log");
  const std::string host = Narrow(site.substr(site.find(L"//") + 2));
  EXPECT_NE(log.find("127.0.0.2 /files/signed.lod?pv=10004 " + host), std::string::npos) << log;
}

// Every refusal leaves the sample loader unloaded (its journal empty) and
// puts the reason on the loading screen.
TEST_F(GameDeliveryProgram, RefusedLoadersShowTheReasonOnTheLoadingScreen) {
  const std::string support = std::string(" ") + kSupport;
  const struct {
    const wchar_t* knobs;
    std::string screen;
  } cases[] = {
      {L"loader=unsigned", "Invalid loader, contact" + support},
      {L"loader=other-signer", "Invalid signature of loader, contact" + support},
      {L"loader=tampered", "Invalid loader, contact" + support},
      {L"loader=badmd5", "Loader download failed, contact" + support},
      {L"loader=truncated", "Loader download failed, contact" + support},
  };
  const std::wstring program = Program();
  bool shot = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.knobs));
    std::error_code ignored;
    std::filesystem::remove(journal, ignored);
    LauncherRun run(Start(program, c.knobs), folder.wstring());
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.WaitForLine(L"[MC] Loading screen shows: " + Wide(c.screen), 90)) << run.Tail();
    EXPECT_EQ(run.Count(L"[MC] Loader created the game"), 0u);
    EXPECT_FALSE(std::filesystem::exists(journal)) << "the refused loader was called";
    if (!shot) {
      HWND main = run.FindWindow(kMainClass, true);
      ASSERT_NE(main, nullptr);
      HWND game = FindGameWindow(main);
      ASSERT_NE(game, nullptr);
      ::Sleep(300);
      const Picture screen = Capture(game);
      SaveScreenshot(screen, "loading-screen.png");
      ASSERT_GT(screen.mWidth, 10);
      // The loading screen's near-black field, with white text on it.
      EXPECT_EQ(screen.At(2, 2), 0x111111u);
      size_t bright = 0;
      for (_dword pixel : screen.mPixels) bright += (pixel & 0xFFFFFF) == 0xFFFFFF ? 1 : 0;
      EXPECT_GT(bright, 20u);
      shot = true;
    }
    Finish(run);
    std::filesystem::remove_all(loaderDirectory, ignored);
  }
}

// A loader that the revocation list names is stopped after it started: it
// is unloaded and the list's reason stays on the loading screen.
TEST_F(GameDeliveryProgram, ARevokedLoaderIsUnloadedAfterItStarted) {
  const struct {
    const char* list;
    std::string screen;
  } cases[] = {
      {"signed", std::string("Illegle loader, contact ") + kSupport},
      {"message", "This loader was withdrawn"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    std::error_code ignored;
    std::filesystem::remove(journal, ignored);
    LauncherRun run(Start(Program(c.list), L"loader=signed"), folder.wstring());
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.WaitForLine(L"[MC] Loader created the game", 60)) << run.Tail();
    ASSERT_TRUE(run.WaitForLine(L"[MC] Loading screen shows: " + Wide(c.screen), 60)) << run.Tail();
    const std::vector<std::string> calls = Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().rfind("_OrvexDelete", 0), 0u) << calls.back();
    Finish(run);
    EXPECT_EQ(Calls().size(), calls.size()) << "the revoked loader was called again";
  }
}

// A loader published compressed is unpacked before its digest is checked,
// and runs.
TEST_F(GameDeliveryProgram, ACompressedLoaderIsUnpackedAndRuns) {
  LauncherRun run(Start(Program(), L"loader=compressed"), folder.wstring());
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitForLine(L"[MC] Start download loader from " + site + L"/files/signed.lod.z?pv=10004"))
      << run.Tail();
  ASSERT_TRUE(run.WaitForLine(L"[MC] First game frame", 60)) << run.Tail();
  Finish(run);
  EXPECT_EQ(std::filesystem::file_size(loaderDirectory / L"tavrine.lod"),
            std::filesystem::file_size(Variant("signed.lod")));
}

// The main host never answers: after the wait without progress the loader
// comes from the first mirror, asked with the main host's name.
TEST_F(GameDeliveryProgram, AStalledMainHostGivesWayToTheFirstMirror) {
  LauncherRun run(Start(Program(), L"loader=signed&stall=main"), folder.wstring());
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitForLine(L"[MC] Loader download without progress", 60)) << run.Tail();
  ASSERT_TRUE(run.WaitForLine(L"[MC] First game frame", 60)) << run.Tail();
  Finish(run);
  const std::string log = Fetch(site + L"/loader-log");
  const std::string host = Narrow(site.substr(site.find(L"//") + 2));
  const size_t stalled = log.find("127.0.0.2 /files/signed.lod?stall=main&pv=10004 " + host);
  const size_t mirror = log.find("127.0.0.3 /files/signed.lod?stall=main&pv=10004 " + host);
  EXPECT_NE(stalled, std::string::npos) << log;
  EXPECT_NE(mirror, std::string::npos) << log;
  EXPECT_LT(stalled, mirror) << log;
}

// A loader file held open elsewhere cannot be replaced: the new one is
// written beside it under a second name, loaded from there, and deleted
// when the launcher ends.
TEST_F(GameDeliveryProgram, ALoaderFileInUseGetsASecondNameDeletedAtUnload) {
  std::filesystem::create_directories(loaderDirectory);
  const std::filesystem::path old = loaderDirectory / L"tavrine.lod";
  std::filesystem::copy_file(Variant("unsigned.lod"), old);
  HANDLE held = ::CreateFileW(old.wstring().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                              nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const std::wstring program = Program();
  {
    LauncherRun run(Start(program, L"loader=signed"), folder.wstring());
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.WaitForLine(L"is in use; saved to ", 60)) << run.Tail();
    ASSERT_TRUE(run.WaitForLine(L"[MC] First game frame", 60)) << run.Tail();
    std::vector<std::filesystem::path> seconds;
    for (const auto& entry : std::filesystem::directory_iterator(loaderDirectory)) {
      const std::wstring name = entry.path().filename().wstring();
      if (name.rfind(L"tavrine-", 0) == 0 && entry.path().extension() == L".lod") seconds.push_back(entry.path());
    }
    ASSERT_EQ(seconds.size(), 1u);
    EXPECT_EQ(seconds[0].filename().wstring().size(), std::wstring(L"tavrine-12345678.lod").size());
    Finish(run);
    EXPECT_FALSE(std::filesystem::exists(seconds[0]));
  }
  ::CloseHandle(held);
  // The file in use was left as it was.
  EXPECT_EQ(std::filesystem::file_size(old), std::filesystem::file_size(Variant("unsigned.lod")));
}
