// The branded copy of the launcher: its TRUST.INI is the test's text and the
// only one, every other resource is as built, the stamped checksum agrees
// with the system's and with the launcher's own start-up check, the symbol
// table is still found, and the built program is left alone. Bad input fails with a reason.

#include "launcher/support/win32/BrandedLauncher.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/platform/TestDirectory.h"
#include "launcher/core/ProgramIntegrity.h"
#include "launcher/core/win32/ChildProcess.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

std::wstring Launcher() { return BuildPath(ORVEX_BINARY_DIR "/micro-client.exe"); }

std::string Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The COFF symbol and string tables of a MinGW program, read from where its
// header places them; "" when it has none.
std::string SymbolTail(const std::string& image) {
  auto field = [&](size_t offset) {
    unsigned value = 0;
    for (size_t i = 0; i < 4 && offset + i < image.size(); ++i) value |= unsigned(_byte(image[offset + i])) << (8 * i);
    return value;
  };
  const unsigned pointer = image.size() > 0x40 ? field(field(0x3C) + 12) : 0;
  return pointer != 0 && pointer < image.size() ? image.substr(pointer) : std::string();
}

// An ORVEXRES resource of a program file, read with the file loaded as data,
// and how many languages the name has.
struct Resource {
  std::string bytes;
  unsigned languages = 0;
};

BOOL CALLBACK CountLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD, LONG_PTR count) {
  ++*reinterpret_cast<unsigned*>(count);
  return TRUE;
}

Resource ReadResource(const std::wstring& path, const wchar_t* name) {
  Resource resource;
  HMODULE module = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) return resource;
  if (HRSRC found = ::FindResourceW(module, name, L"ORVEXRES")) {
    const DWORD size = ::SizeofResource(module, found);
    const void* data = ::LockResource(::LoadResource(module, found));
    if (data != nullptr) resource.bytes.assign(static_cast<const char*>(data), size);
  }
  ::EnumResourceLanguagesW(module, L"ORVEXRES", name, &CountLanguage, reinterpret_cast<LONG_PTR>(&resource.languages));
  ::FreeLibrary(module);
  return resource;
}

// The checksum in the file's header and the one the system computes.
bool SystemChecksums(const std::wstring& path, DWORD& stored, DWORD& computed) {
  using MapFileAndCheckSum = DWORD(WINAPI*)(PCWSTR, PDWORD, PDWORD);
  HMODULE library = ::LoadLibraryW(L"imagehlp.dll");
  if (library == nullptr) return false;
  auto compute = reinterpret_cast<MapFileAndCheckSum>(
      reinterpret_cast<void*>(::GetProcAddress(library, "MapFileAndCheckSumW")));
  const bool done = compute != nullptr && compute(path.c_str(), &stored, &computed) == 0;
  ::FreeLibrary(library);
  return done;
}

const char kTrust[] =
    "[trust]\r\npublisher1=Branded Test Publisher\r\ndigest1=00112233445566778899aabbccddeeff\r\n"
    "revocationURL=http://127.0.0.2:1/revocation/signed\r\nsupport=help@branded.test\r\n";

}  // namespace

TEST(BrandedLauncher, TheCopyCarriesTheNewTrustTextAndStillPassesItsOwnCheck) {
  TestDirectory dir;
  const std::string built = Bytes(Launcher());
  const Resource shipped = ReadResource(Launcher(), L"TRUST.INI");
  ASSERT_EQ(shipped.bytes, Bytes(ORVEX_SOURCE_DIR "/resources/TRUST.INI"));
  const Resource animation = ReadResource(Launcher(), L"IDR_LOADING");
  ASSERT_FALSE(animation.bytes.empty());

  std::string error;
  const std::wstring copy = MakeBrandedLauncher(Launcher(), dir.Root().wstring(), kTrust, error);
  ASSERT_FALSE(copy.empty()) << error;
  EXPECT_EQ(std::filesystem::path(copy), dir.Native("micro-client.exe"));

  const Resource trust = ReadResource(copy, L"TRUST.INI");
  EXPECT_EQ(trust.bytes, kTrust);
  EXPECT_EQ(trust.languages, 1u) << "replaced, not added beside the built one";
  EXPECT_EQ(ReadResource(copy, L"IDR_LOADING").bytes, animation.bytes);

  DWORD stored = 0;
  DWORD computed = 0;
  ASSERT_TRUE(SystemChecksums(copy, stored, computed));
  EXPECT_NE(stored, 0u);
  EXPECT_EQ(stored, computed);
  EXPECT_TRUE(ProgramFileIntact(reinterpret_cast<const char16_t*>(copy.c_str())));
  EXPECT_NE(Bytes(copy), built);
  EXPECT_EQ(Bytes(Launcher()), built) << "the built program is untouched";
  // The resource update moves the sections behind the resources; the symbol
  // table must still be found where the header says.
  ASSERT_FALSE(SymbolTail(built).empty());
  EXPECT_EQ(SymbolTail(Bytes(copy)), SymbolTail(built));

  // Branding the copy again replaces the text once more.
  ASSERT_TRUE(ReplaceProgramResource(copy, L"TRUST.INI", "[trust]\r\n", error)) << error;
  ASSERT_TRUE(StampImageChecksum(copy, error)) << error;
  EXPECT_EQ(ReadResource(copy, L"TRUST.INI").bytes, "[trust]\r\n");
  EXPECT_TRUE(ProgramFileIntact(reinterpret_cast<const char16_t*>(copy.c_str())));
}

TEST(BrandedLauncher, BadInputFailsWithAReason) {
  TestDirectory dir;
  dir.Put("text.exe", "no program here");
  const struct {
    const char* what;
    std::wstring program;
    std::wstring folder;
    const char* reason;
  } cases[] = {
      {"missing program", dir.Native("missing.exe").wstring(), dir.Native("out").wstring(), "could not be copied"},
      {"missing folder", Launcher(), dir.Native("no/such/folder").wstring(), "could not be copied"},
      {"no program", dir.Native("text.exe").wstring(), dir.Native("out").wstring(), "UpdateResource"},
  };
  std::filesystem::create_directories(dir.Native("out"));
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(MakeBrandedLauncher(c.program, c.folder, kTrust, error), L"") << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
  std::string error;
  EXPECT_FALSE(StampImageChecksum(dir.Native("text.exe").wstring(), error));
  EXPECT_EQ(error, "no PE image to stamp");
  EXPECT_EQ(dir.Get("text.exe"), "no program here") << "nothing written into a file that is no program";
}
