// The launcher upgrading itself against the demo operator site, with real
// processes: the newest build is published on the site, the running build
// downloads and checks it and starts it with "/copy", which replaces the old
// program and starts it with "/delete". Also the chain interrupted at each
// step (the process ends itself there, as if killed), a new build that ends
// at once, and builds or digest texts that are refused.

#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/DigestText.h"
#include "engine/platform/FileDigest.h"
#include "engine/platform/win32/ComPtr.h"
#include "launcher/core/win32/DemoSiteConfig.h"
#include "launcher/core/win32/DesktopLinks.h"
#include "launcher/core/win32/LauncherRun.h"
#include "engine/platform/TestHttpServer.h"
#include "launcher/support/win32/BrandedLauncher.h"

using namespace Orvex;
using namespace Orvex::Testing;
namespace fs = std::filesystem;

namespace {

const wchar_t kStopAt[] = L"ORVEX_UPGRADE_STOP_AT";

std::wstring Environment(const wchar_t* name) {
  wchar_t value[1024] = {};
  ::GetEnvironmentVariableW(name, value, 1024);
  return value;
}
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
void Put(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}
std::string DigestOf(const fs::path& file) {
  return Narrow(reinterpret_cast<const wchar_t*>(DigestToText(FileDigest(file.u16string().c_str())).Str()));
}

bool WaitFor(const std::function<bool()>& done, int seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    ::Sleep(200);
  }
  return true;
}

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = wchar_t(::towlower(c));
  return text;
}

// The live processes whose program file lies below one of the folders.
std::vector<DWORD> ProcessesBelow(const std::vector<fs::path>& folders) {
  std::vector<DWORD> found;
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return found;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry)) {
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
    if (process == nullptr) continue;
    wchar_t image[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    DWORD code = 0;
    if (::QueryFullProcessImageNameW(process, 0, image, &size) && ::GetExitCodeProcess(process, &code) &&
        code == STILL_ACTIVE) {
      for (const fs::path& folder : folders) {
        if (Lower(image).rfind(Lower(folder.wstring()), 0) == 0) found.push_back(entry.th32ProcessID);
      }
    }
    ::CloseHandle(process);
  }
  ::CloseHandle(snapshot);
  return found;
}

bool HasVisibleWindow(DWORD processId) {
  struct Search {
    DWORD id;
    bool found;
  } search{processId, false};
  ::EnumWindows(
      [](HWND window, LPARAM data) CALLBACK -> BOOL {
        Search& s = *reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(window, &owner);
        if (owner == s.id && ::IsWindowVisible(window)) s.found = true;
        return !s.found;
      },
      LPARAM(&search));
  return search.found;
}

// Whether a live process runs the program file and shows a window.
bool RunsWithWindow(const fs::path& program) {
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  bool found = false;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = ::Process32FirstW(snapshot, &entry); more && !found; more = ::Process32NextW(snapshot, &entry)) {
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
    if (process == nullptr) continue;
    wchar_t image[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    DWORD code = 0;
    found = ::QueryFullProcessImageNameW(process, 0, image, &size) && ::GetExitCodeProcess(process, &code) &&
            code == STILL_ACTIVE && Lower(image) == Lower(program.wstring()) && HasVisibleWindow(entry.th32ProcessID);
    ::CloseHandle(process);
  }
  ::CloseHandle(snapshot);
  return found;
}

void KillBelow(const std::vector<fs::path>& folders) {
  for (DWORD id : ProcessesBelow(folders)) {
    HANDLE process = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
    if (process == nullptr) continue;
    ::TerminateProcess(process, 99);
    ::WaitForSingleObject(process, 5000);
    ::CloseHandle(process);
  }
}

class SelfUpgradeProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    site = Environment(L"ORVEX_DEMO_SITE");
    ASSERT_FALSE(site.empty()) << "ORVEX_DEMO_SITE names no demo site (run-tests.sh starts one)";
    const std::wstring siteFilesUnix = Environment(L"ORVEX_DEMO_SITE_FILES");
    ASSERT_FALSE(siteFilesUnix.empty()) << "ORVEX_DEMO_SITE_FILES names no folder";
    siteFiles = BuildPath(Narrow(siteFilesUnix).c_str());
    unique = std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(::GetTickCount());
    folder = fs::temp_directory_path() / (L"mc-upgrade-" + unique);
    staging = folder / L"new";
    fs::create_directories(staging);
    appName = L"mcupgrade" + unique;
    title = L"Upgrade " + unique;
    dataDirectory = fs::path(Environment(L"USERPROFILE")) / L"orvex" / appName;
    fs::create_directories(dataDirectory);
    // Log files from every process of the chain that runs undebugged.
    Put(dataDirectory / L"mc.cfg", "mclog\r\n");
    buildName = appName + L".exe";
    config = ConfigText();
    // The old build reads it beside itself, the chain's later processes in
    // the data directory (their current directory).
    Put(folder / L"config.lua", config);
    Put(dataDirectory / L"config.lua", config);
    ::SetEnvironmentVariableW(kStopAt, nullptr);
  }
  void TearDown() override {
    ::SetEnvironmentVariableW(kStopAt, nullptr);
    KillBelow({folder, dataDirectory});
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::remove_all(dataDirectory, ignored);
    fs::remove(siteFiles / buildName, ignored);
    fs::remove(siteFiles / (buildName + L".md5"), ignored);
    fs::remove(Shortcut(), ignored);
  }

  // The site's pages; the build (and its digest text beside it) from the
  // site unless another address is given.
  std::string ConfigText(const std::string& buildURL = "") {
    std::ostringstream fields;
    fields << "  shortName = '" << Narrow(appName) << "',\n"
           << "  gameTitle = '" << Narrow(title) << "',\n"
           << "  buildURL = '" << (buildURL.empty() ? Narrow(site) + "/files/" + Narrow(buildName) : buildURL)
           << "',\n"
           << "  pluginInstallerURL = '',\n";
    const fs::path scratch = staging / L"config";
    fs::create_directories(scratch);
    WriteDemoSiteConfig(scratch, Narrow(site), fields.str(),
                        "_launcher:reportChannel('" + Narrow(site) + "/report?c=" + Narrow(unique) + "')\n");
    return Bytes(scratch / "config.lua");
  }

  // A launcher copy with trust settings of its own (so bytes of its own),
  // and an embedded config.lua with the lines added when given.
  fs::path Build(const fs::path& where, const std::string& trust, const std::string& configLines = "") {
    std::string error;
    const fs::path program =
        MakeBrandedLauncher(BuildPath(ORVEX_BINARY_DIR "/micro-client.exe"), where.wstring(), trust, error);
    EXPECT_FALSE(program.empty()) << error;
    if (!configLines.empty()) {
      EXPECT_TRUE(ReplaceProgramResource(program.wstring(), L"CONFIG.LUA", config + configLines, error)) << error;
      EXPECT_TRUE(StampImageChecksum(program.wstring(), error)) << error;
    }
    return program;
  }
  // The new build on the site, with its digest text as the launcher forms
  // it (the site's own text is the plain MD5's, which differs for files of
  // a whole number of 64-byte blocks); the text.
  std::string Publish(const fs::path& build) {
    fs::copy_file(build, siteFiles / buildName, fs::copy_options::overwrite_existing);
    newBytes = Bytes(build);
    const std::string digest = DigestOf(build);
    Put(siteFiles / (buildName + L".md5"), digest);
    return digest;
  }
  fs::path OldBuild(const std::string& trust) {
    const fs::path program = Build(folder, trust);
    oldBytes = Bytes(program);
    oldDigest = DigestOf(program);
    return program;
  }
  // Another site, or another build address, from here on.
  void UseSite(const std::wstring& address, const std::string& buildURL = "") {
    site = address;
    config = ConfigText(buildURL);
    Put(folder / L"config.lua", config);
    Put(dataDirectory / L"config.lua", config);
  }
  fs::path UpgradeFile(const std::string& digest) const {
    return dataDirectory / (appName + L"[" + Wide(digest) + L"].exe");
  }
  fs::path Shortcut() const { return DesktopFolder() / (title + L".lnk"); }
  std::wstring Start(const fs::path& program) const { return L"\"" + program.wstring() + L"\""; }

  // The trace logs of the undebugged processes.
  std::string Logs() const {
    std::string all;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(dataDirectory, ignored)) {
      const std::wstring name = entry.path().filename().wstring();
      if (name.find(L"Trace") == std::wstring::npos) continue;
      const std::string bytes = Bytes(entry.path());
      for (size_t i = 2; i + 1 < bytes.size(); i += 2) all += bytes[i + 1] == 0 ? bytes[i] : '?';
    }
    return all;
  }
  bool ChainIdle() const { return ProcessesBelow({folder, dataDirectory}).empty(); }

  // The end of a whole chain: the old program's file holds the new build,
  // nothing else is left beside it or in the data directory, and it runs.
  void ExpectUpgraded(const fs::path& program, const std::string& digest, const std::string& context = "") {
    EXPECT_TRUE(WaitFor(
        [&] {
          return !fs::exists(UpgradeFile(digest)) && Bytes(program) == newBytes && RunsWithWindow(program) &&
                 !fs::exists(program.wstring() + L".old");
        },
        120))
        << context << Logs();
    EXPECT_EQ(DigestOf(program), digest);
    EXPECT_FALSE(fs::exists(program.wstring() + L".new"));
    EXPECT_FALSE(fs::exists(program.wstring() + L".old"));
    EXPECT_FALSE(fs::exists(UpgradeFile(digest)));
  }

  // The end of a chain whose new build never completed a start: the next
  // start (run, started by the test, so its lines reach the test) put the
  // old build back, logged it and recorded the new build's digest; the old
  // build runs and does not try that build again.
  void ExpectRolledBack(LauncherRun& run, const fs::path& program, const std::string& digest) {
    const std::wstring line = L"[MC] Build md5 " + Wide(digest) + L" in " + program.wstring() +
                              L" never completed a start, the old build " + program.wstring() + L".old is put back";
    EXPECT_TRUE(run.WaitForLine(line, 90)) << run.Tail();
    EXPECT_TRUE(WaitFor(
        [&] {
          return Bytes(program) == oldBytes && RunsWithWindow(program) && !fs::exists(program.wstring() + L".old") &&
                 Logs().find("[MC] Upgrade to md5 " + digest + " was rolled back, it is not tried again") !=
                     std::string::npos;
        },
        120))
        << run.Tail() << Logs();
    EXPECT_EQ(DigestOf(program), oldDigest);
    EXPECT_EQ(Bytes(program.wstring() + L".rolledback"), digest);
  }

  std::wstring site;
  fs::path siteFiles;
  std::wstring unique;
  fs::path folder;
  fs::path staging;
  std::wstring appName;
  std::wstring title;
  fs::path dataDirectory;
  std::wstring buildName;
  std::string config;
  std::string oldBytes;
  std::string oldDigest;
  std::string newBytes;
};

}  // namespace

TEST_F(SelfUpgradeProgram, ANewerBuildReplacesTheRunningOneAndInstallsItself) {
  const std::string digest = Publish(Build(staging, "[trust]\r\nsupport=new@example.test\r\n"));
  const fs::path program = OldBuild("[trust]\r\ndigest1=" + digest + "\r\n");
  ASSERT_NE(oldBytes, newBytes);
  {
    LauncherRun run(Start(program), folder.wstring());
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.WaitForLine(L"[MC] Local mc md5 " + Wide(DigestOf(program)) + L", remote mc md5 " + Wide(digest), 90))
        << run.Tail();
    // Started, the new build reported in: the old one ends.
    ASSERT_TRUE(run.WaitForExit(120)) << run.Tail() << Logs();
    EXPECT_EQ(run.ExitCode(), 0u);
    EXPECT_EQ(run.Count(L"[MC] Report to url " + site + L"/report?c=" + unique), 1u);
    EXPECT_EQ(run.Count(L"/copy " + program.wstring()), 1u) << run.Tail();
  }
  ExpectUpgraded(program, digest);
  const std::string logs = Logs();
  EXPECT_NE(logs.find("/delete " + Narrow(UpgradeFile(digest).wstring())), std::string::npos) << logs;
  // Copy mode copied the bytes it held, which are the published ones.
  EXPECT_NE(logs.find("[MC] Copy of md5 " + digest + " to " + Narrow(program.wstring())), std::string::npos) << logs;

  // The running build's copy in the data directory and its shortcut.
  const fs::path copy = dataDirectory / (appName + L".exe");
  // The shortcut may name another program a moment first: the end counts.
  EXPECT_TRUE(WaitFor(
      [&] {
        return Bytes(copy) == newBytes && fs::exists(Shortcut()) &&
               Lower(LinkTarget(Shortcut())) == Lower(copy.wstring());
      },
      30))
      << logs;
  EXPECT_EQ(Lower(LinkTarget(Shortcut())), Lower(copy.wstring()));
}

TEST_F(SelfUpgradeProgram, ABuildSignedByAnAcceptedPublisherIsTaken) {
  const std::string signer = Bytes(BuildPath(ORVEX_BINARY_DIR "/fixtures/launcher-signed/signer.txt"));
  ASSERT_FALSE(signer.empty());
  const fs::path signedBuild = staging / L"micro-client.exe";
  fs::copy_file(BuildPath(ORVEX_BINARY_DIR "/fixtures/launcher-signed/signed-launcher.exe"), signedBuild);
  const std::string digest = Publish(signedBuild);
  const fs::path program = OldBuild("[trust]\r\npublisher1=" + signer + "\r\n");
  std::string context;
  {
    LauncherRun run(Start(program), folder.wstring());
    ASSERT_TRUE(run.WaitForExit(150)) << run.Tail() << Logs();
    EXPECT_EQ(run.Count(L"[MC] Refused"), 0u) << run.Tail();
    context = run.Tail();
  }
  // The signed file passes its own check: it runs in the old one's place.
  ExpectUpgraded(program, digest, context);
}

// The chain ends itself at each step; the next start always finds a whole
// program (the old or the new build). Before the new build is in place the
// next start completes the upgrade; once it is in place but has not run a
// whole start (killed before its start, or after it reported in), the next
// start puts the old build back.
class InterruptedUpgrade : public SelfUpgradeProgram, public ::testing::WithParamInterface<const wchar_t*> {};

TEST_P(InterruptedUpgrade, TheNextStartFindsAWholeProgramAndCompletesIt) {
  const std::string digest = Publish(Build(staging, "[trust]\r\nsupport=new@example.test\r\n"));
  const fs::path program = OldBuild("[trust]\r\ndigest1=" + digest + "\r\n");
  ::SetEnvironmentVariableW(kStopAt, GetParam());
  {
    LauncherRun run(Start(program), folder.wstring());
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(WaitFor([&] { return run.WaitForExit(0) && ChainIdle(); }, 150)) << run.Tail() << Logs();
    const std::wstring line = L"[MC] Upgrade stopped at " + std::wstring(GetParam());
    EXPECT_TRUE(run.Count(line) == 1 || Logs().find(Narrow(line)) != std::string::npos) << run.Tail() << Logs();
  }
  ::SetEnvironmentVariableW(kStopAt, nullptr);
  const std::string left = Bytes(program);
  EXPECT_TRUE(left == oldBytes || left == newBytes) << "a broken program file of " << left.size() << " bytes";

  LauncherRun again(Start(program), folder.wstring());
  ASSERT_TRUE(again.Started());
  const std::wstring step = GetParam();
  if (step == L"replaced" || step == L"deleting") {
    ExpectRolledBack(again, program, digest);
  } else {
    ExpectUpgraded(program, digest);
  }
}

INSTANTIATE_TEST_SUITE_P(AtEachStep, InterruptedUpgrade,
                         ::testing::Values(L"downloaded", L"copying", L"replaced", L"deleting"));

// A new build that ends at once, in copy mode (before it replaced anything)
// or in the old one's place: the old build runs on, or is put back and run.
TEST_F(SelfUpgradeProgram, ANewBuildThatEndsAtOnceIsRolledBack) {
  for (const char* when : {"/copy", "/delete"}) {
    SCOPED_TRACE(when);
    const std::string digest = Publish(Build(
        staging, "[trust]\r\nsupport=new@example.test\r\n",
        std::string("if _launcher.cmd:find('") + when + "', 1, true) then _launcher:abort() end\n"));
    const fs::path program = OldBuild("[trust]\r\ndigest1=" + digest + "\r\n");
    {
      LauncherRun run(Start(program), folder.wstring());
      ASSERT_TRUE(run.WaitForLine(L"[MC] Local mc md5 ", 90)) << run.Tail();
      // The failed start is seen first: by the old build itself, or by the
      // new one that put the old build back.
      if (std::string(when) == "/copy") {
        EXPECT_TRUE(run.WaitForLine(L"[MC] MC upgrade did not start", 90)) << run.Tail();
      } else {
        EXPECT_TRUE(WaitFor([&] { return Logs().find("the old build is put back") != std::string::npos; }, 120))
            << run.Tail() << Logs();
      }
      EXPECT_TRUE(WaitFor(
          [&] { return !fs::exists(UpgradeFile(digest)) && Bytes(program) == oldBytes && RunsWithWindow(program); },
          120))
          << run.Tail() << Logs();
      EXPECT_FALSE(fs::exists(program.wstring() + L".old"));
      // The old build itself goes on after a failed copy mode.
      if (std::string(when) == "/copy") {
        EXPECT_FALSE(run.WaitForExit(0));
      }
    }
    KillBelow({folder, dataDirectory});
    ASSERT_TRUE(WaitFor([&] { return ChainIdle(); }, 30));
  }
}

// A new build that hangs before it reports in is no start once the wait is
// over: it is ended, the old build is put back in its place and runs, and
// the build is not tried again.
TEST_F(SelfUpgradeProgram, ANewBuildThatHangsIsEndedAndTheOldBuildPutBack) {
  // Its script never ends when it starts in the old one's place.
  const std::string digest =
      Publish(Build(staging, "[trust]\r\nsupport=new@example.test\r\n",
                    "if _launcher.cmd:find('/delete', 1, true) then while true do end end\n"));
  const fs::path program = OldBuild("[trust]\r\ndigest1=" + digest + "\r\n");
  {
    LauncherRun run(Start(program), folder.wstring());
    ASSERT_TRUE(run.Started());
    EXPECT_TRUE(WaitFor(
        [&] {
          return Logs().find("has not reported in, it is ended") != std::string::npos && Bytes(program) == oldBytes &&
                 RunsWithWindow(program) && !fs::exists(program.wstring() + L".old");
        },
        150))
        << run.Tail() << Logs();
  }
  EXPECT_EQ(DigestOf(program), oldDigest);
  EXPECT_EQ(Bytes(program.wstring() + L".rolledback"), digest);
  // The next start keeps the old build.
  LauncherRun again(Start(program), folder.wstring());
  ASSERT_TRUE(again.Started());
  EXPECT_TRUE(again.WaitForLine(L"[MC] Upgrade to md5 " + Wide(digest) + L" was rolled back, it is not tried again", 90))
      << again.Tail();
  EXPECT_EQ(again.Count(L"/copy "), 0u);
}

// Refused: the running build stays, the download does not.
TEST_F(SelfUpgradeProgram, AnUntrustedBuildOrABadDigestTextIsRefused) {
  const std::string digest = Publish(Build(staging, "[trust]\r\nsupport=new@example.test\r\n"));
  const struct {
    const char* what;
    std::string trust;
    const char* text;  // the published digest text; null: the build's
    const wchar_t* line;
  } cases[] = {
      {"untrusted", "[trust]\r\ndigest1=" + std::string(32, '0') + "\r\n", nullptr, L"[MC] Refused launcher build"},
      {"33 characters", "[trust]\r\ndigest1=" + digest + "\r\n", "\n", L"[MC] Get mc md5 fail"},
      {"not a digest", "[trust]\r\ndigest1=" + digest + "\r\n", "..\\..\\..\\..\\..\\windows\\x.dll", L"[MC] Get mc md5 fail"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text =
        c.text == nullptr ? digest : std::string(c.text) == "\n" ? digest + "\n" : std::string(c.text);
    Put(siteFiles / (buildName + L".md5"), text);
    const fs::path program = OldBuild(c.trust);
    LauncherRun run(Start(program), folder.wstring());
    ASSERT_TRUE(run.WaitForLine(c.line, 90)) << run.Tail();
    EXPECT_FALSE(run.WaitForExit(3)) << run.Tail();
    EXPECT_TRUE(RunsWithWindow(program)) << run.Tail();
    EXPECT_EQ(Bytes(program), oldBytes);
    EXPECT_FALSE(fs::exists(UpgradeFile(digest)));
    EXPECT_EQ(run.Count(L"/copy "), 0u);
  }
}

// Over https, with the test CA as the operator's own (trust settings
// "caFile="), as the system's roots do not have it everywhere: the build
// and its digest text arrive from the https site and the upgrade completes.
TEST_F(SelfUpgradeProgram, OverHttpsTheOperatorsCaLetsTheBuildArrive) {
  const std::wstring secure = Environment(L"ORVEX_DEMO_SITE_TLS");
  const std::string ca = TestCertificateFile("ca.pem");
  if (secure.empty() || ca.empty()) GTEST_SKIP() << "ORVEX_DEMO_SITE_TLS or ORVEX_TEST_CA is not set";
  UseSite(secure);
  const std::string trust = "caFile=" + ca + "\r\n";
  const std::string digest = Publish(Build(staging, "[trust]\r\nsupport=new@example.test\r\n" + trust));
  const fs::path program = OldBuild("[trust]\r\ndigest1=" + digest + "\r\n" + trust);
  std::string context;
  {
    LauncherRun run(Start(program), folder.wstring());
    ASSERT_TRUE(run.Started());
    EXPECT_TRUE(run.WaitForLine(L"[MC] Operator CA from " + Wide(ca), 60)) << run.Tail();
    ASSERT_TRUE(run.WaitForLine(L"[MC] Local mc md5 " + Wide(DigestOf(program)) + L", remote mc md5 " + Wide(digest), 90))
        << run.Tail();
    ASSERT_TRUE(run.WaitForExit(120)) << run.Tail() << Logs();
    EXPECT_EQ(run.Count(L"refused"), 0u) << run.Tail();
    context = run.Tail();
  }
  ExpectUpgraded(program, digest, context);
}

// A server whose certificate is refused (of a CA nobody trusts): the
// refusal's text names the support address, nothing is downloaded, the
// running build stays and runs; a caFile that names no file is a log line
// and changes nothing else.
TEST_F(SelfUpgradeProgram, OverHttpsARefusedServerLeavesTheRunningBuild) {
  const int port = HttpsPort();
  if (port == 0) GTEST_SKIP() << "ORVEX_TEST_HTTPS_PORT is not set";
  const std::string digest = Publish(Build(staging, "[trust]\r\nsupport=new@example.test\r\n"));
  UseSite(site, "https://127.0.0.6:" + std::to_string(port) + "/files/" + Narrow(buildName));
  const fs::path program =
      OldBuild("[trust]\r\ndigest1=" + digest + "\r\nsupport=help@example.test\r\ncaFile=missing-ca.pem\r\n");
  LauncherRun run(Start(program), folder.wstring());
  ASSERT_TRUE(run.Started());
  EXPECT_TRUE(run.WaitForLine(L"[MC] Operator CA missing-ca.pem not used: only the system's roots are trusted", 60))
      << run.Tail();
  ASSERT_TRUE(run.WaitForLine(L"[MC] Launcher upgrade refused, contact help@example.test", 90)) << run.Tail();
  EXPECT_TRUE(run.WaitForLine(L"[MC] Get mc md5 fail", 30)) << run.Tail();
  EXPECT_EQ(run.Count(L"[WS] Web download refused, certificate of an unknown CA"), 1u) << run.Tail();
  EXPECT_FALSE(run.WaitForExit(3)) << run.Tail();
  EXPECT_TRUE(RunsWithWindow(program)) << run.Tail();
  EXPECT_EQ(Bytes(program), oldBytes);
  EXPECT_FALSE(fs::exists(UpgradeFile(digest)));
  EXPECT_EQ(run.Count(L"/copy "), 0u);
}
