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

#include "launcher/delivery/win32/GameDeliveryRun.h"
#include "ui/controls/GdiPlus.h"
#include "ui/web/win32/PngShot.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

// The thread named by a journal line.
std::string Thread(const std::string& line) {
  const size_t at = line.find("thread=");
  return at == std::string::npos ? "" : line.substr(at, line.find(' ', at) - at);
}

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

  // While the game runs, the checked loader file is held: this process can
  // neither write, rename, replace nor delete it, so what runs stays what
  // was checked.
  const std::wstring loader = (loaderDirectory / L"tavrine.lod").wstring();
  const std::wstring swap = (folder / L"swap.lod").wstring();
  std::filesystem::copy_file(Variant("other-signer.lod"), swap);
  HANDLE writer = ::CreateFileW(loader.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(::GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
  if (writer != INVALID_HANDLE_VALUE) ::CloseHandle(writer);
  EXPECT_FALSE(::MoveFileExW(loader.c_str(), (loader + L".moved").c_str(), 0));
  EXPECT_EQ(::GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
  EXPECT_FALSE(::MoveFileExW(swap.c_str(), loader.c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(::DeleteFileW(loader.c_str()));
  EXPECT_EQ(::GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(std::filesystem::file_size(loader), std::filesystem::file_size(Variant("signed.lod")));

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
  EXPECT_GT(SampleBandPixels(frame), frame.mPixels.size() / 2) << "the game frame is not the sample loader's";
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

// A loader that imports a module loads that import from the system
// directory only: the probe, planted in the loader's folder, in the
// launcher's folder (its current directory at the start) and in the data
// directory, is never loaded, so neither is the loader.
TEST_F(GameDeliveryProgram, AnImportPlantedBesideTheLoaderOrTheLauncherIsNotLoaded) {
  const std::filesystem::path probe = std::filesystem::path(BuildPath(ORVEX_BINARY_DIR "/sample-loader/probe/")) /
                                      L"orvexprobe.dll";
  const std::wstring program = Program();
  std::filesystem::create_directories(loaderDirectory);
  for (const std::filesystem::path& place : {loaderDirectory, std::filesystem::path(program).parent_path(), folder}) {
    std::filesystem::copy_file(probe, place / L"orvexprobe.dll", std::filesystem::copy_options::overwrite_existing);
  }
  const std::filesystem::path marker = folder / L"probe-loaded";
  ::SetEnvironmentVariableW(L"ORVEX_PROBE_MARKER", marker.wstring().c_str());
  LauncherRun run(Start(program, L"loader=probe-import"), folder.wstring());
  ::SetEnvironmentVariableW(L"ORVEX_PROBE_MARKER", nullptr);
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitForLine(L"[MC] Loader not loaded: ", 90)) << run.Tail();
  EXPECT_EQ(run.Count(L"[MC] Loader module not loaded, error 126"), 1u) << run.Tail();
  EXPECT_EQ(run.Count(L"[MC] Loader created the game"), 0u);
  EXPECT_FALSE(std::filesystem::exists(marker)) << "the planted probe was loaded";
  EXPECT_FALSE(std::filesystem::exists(journal)) << "the loader ran";
  Finish(run);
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
