// The check of the program's own file: the stamped image checksum of the
// built launcher holds, agrees with the system's own computation, and fails
// for a patched, grown, cut or unstamped copy; a damaged program ends at
// start-up with exit code 1.

#include "launcher/core/ProgramIntegrity.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/platform/TestDirectory.h"
#include "launcher/core/win32/ChildProcess.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

std::wstring Launcher() { return BuildPath(ORVEX_BINARY_DIR "/micro-client.exe"); }

std::string Bytes(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool Holds(const std::string& image) {
  return ImageChecksumHolds(reinterpret_cast<const _byte*>(image.data()), _dword(image.size()));
}

// The system's own image checksum of a file (imagehlp), or 0.
DWORD SystemChecksum(const std::wstring& path) {
  using MapFileAndCheckSum = DWORD(WINAPI*)(PCWSTR, PDWORD, PDWORD);
  HMODULE library = ::LoadLibraryW(L"imagehlp.dll");
  if (library == nullptr) return 0;
  auto compute = reinterpret_cast<MapFileAndCheckSum>(reinterpret_cast<void*>(::GetProcAddress(library, "MapFileAndCheckSumW")));
  DWORD stored = 0;
  DWORD computed = 0;
  if (compute == nullptr || compute(path.c_str(), &stored, &computed) != 0) computed = 0;
  ::FreeLibrary(library);
  return computed;
}

}  // namespace

TEST(ProgramIntegrity, TheBuiltLauncherHoldsAndDamagedCopiesFail) {
  const std::string image = Bytes(Launcher());
  ASSERT_GT(image.size(), 4096u);
  EXPECT_TRUE(Holds(image));
  EXPECT_TRUE(ProgramFileIntact(reinterpret_cast<const char16_t*>(Launcher().c_str())));

  _dword field = 0;
  ASSERT_TRUE(ImageChecksumOffset(reinterpret_cast<const _byte*>(image.data()), _dword(image.size()), field));
  std::string patched = image;
  patched[image.size() / 2] ^= 0x01;
  std::string unstamped = image;
  unstamped.replace(field, 4, std::string(4, '\0'));
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"one byte changed", patched},
      {"grown", image + "X"},
      {"cut", image.substr(0, image.size() - 1)},
      {"no checksum", unstamped},
      {"no PE header", "MZ" + std::string(200, '\0')},
      {"empty", ""},
  };
  for (const auto& c : cases) EXPECT_FALSE(Holds(c.bytes)) << c.what;
  EXPECT_FALSE(ProgramFileIntact(u"C:\\no such folder\\micro-client.exe"));

  // The same answers from the check that runs on its own thread.
  ProgramIntegrityCheck intact(reinterpret_cast<const char16_t*>(Launcher().c_str()));
  ProgramIntegrityCheck missing(u"C:\\no such folder\\micro-client.exe");
  EXPECT_TRUE(intact.Intact());
  EXPECT_TRUE(intact.Intact());
  EXPECT_FALSE(missing.Intact());
  // Never asked: the thread is joined when the check goes.
  ProgramIntegrityCheck unasked(reinterpret_cast<const char16_t*>(Launcher().c_str()));
}

TEST(ProgramIntegrity, AgreesWithTheSystemsChecksum) {
  TestDirectory dir;
  const std::string image = Bytes(Launcher());
  dir.Put("odd.exe", image + "X");  // an odd length, and a different sum
  for (const std::wstring& path : {Launcher(), std::wstring(dir.Native("odd.exe").wstring())}) {
    const std::string bytes = Bytes(path);
    _dword field = 0;
    ASSERT_TRUE(ImageChecksumOffset(reinterpret_cast<const _byte*>(bytes.data()), _dword(bytes.size()), field));
    const DWORD system = SystemChecksum(path);
    ASSERT_NE(system, 0u);
    EXPECT_EQ(ImageChecksum(reinterpret_cast<const _byte*>(bytes.data()), _dword(bytes.size()), field), system);
  }
}

// A grown copy of the launcher shows its error box (closed here as a user
// would) and ends with exit code 1 before any window of its own.
TEST(ProgramIntegrity, ADamagedProgramEndsAtStartup) {
  TestDirectory dir;
  dir.Put("micro-client.exe", Bytes(Launcher()) + "tail");
  ProcessResult run = RunCollectingOutput(L"\"" + dir.Native("micro-client.exe").wstring() + L"\"");
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.exitCode, 1u);
}
