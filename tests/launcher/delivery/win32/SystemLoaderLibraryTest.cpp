// The loader is loaded by its full path with its imports from the system
// directory only: a module it imports, planted in the loader's folder, in
// the current directory or beside the program, is never loaded. The probe
// (the sample loader's probe module) writes a marker file when it is loaded.

#include "launcher/delivery/win32/SystemLoaderLibrary.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/platform/Environment.h"
#include "engine/platform/TestDirectory.h"
#include "engine/platform/ProcessInfo.h"
#include "engine/platform/WorkingDirectory.h"
#include "launcher/core/win32/ChildProcess.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

const char kProbe[] = "orvexprobe.dll";

std::filesystem::path Probe() { return std::filesystem::path(BuildPath(ORVEX_BINARY_DIR "/sample-loader/probe/")) / kProbe; }
std::filesystem::path ProbeVariant() {
  return std::filesystem::path(BuildPath(ORVEX_BINARY_DIR "/sample-loader/variants/probe-import.lod"));
}

// The probe beside the test program goes again, whatever the test found.
struct PlantedBesideProgram {
  ~PlantedBesideProgram();
};

std::filesystem::path ProgramFolder() {
  wchar_t path[MAX_PATH];
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::filesystem::path(path).parent_path();
}

PlantedBesideProgram::~PlantedBesideProgram() {
  std::error_code ignored;
  std::filesystem::remove(ProgramFolder() / kProbe, ignored);
}

}  // namespace

TEST(SystemLoaderLibrary, AnImportPlantedBesideTheLoaderTheCurrentDirectoryOrTheProgramIsNotLoaded) {
  TestDirectory dir;
  const std::filesystem::path loader = dir.Native("game/tavrine.lod");
  std::filesystem::create_directories(loader.parent_path());
  std::filesystem::copy_file(ProbeVariant(), loader);
  const std::filesystem::path planted[] = {dir.Native("game") / kProbe, dir.Native("cwd") / kProbe,
                                           ProgramFolder() / kProbe};
  PlantedBesideProgram cleanup;
  for (const auto& place : planted) {
    std::filesystem::create_directories(place.parent_path());
    std::filesystem::copy_file(Probe(), place, std::filesystem::copy_options::overwrite_existing);
  }
  const std::u16string marker = dir.Path("probe-loaded");
  SetEnvironmentText(u"ORVEX_PROBE_MARKER", marker.c_str());
  const String before = CurrentDirectory();
  ASSERT_TRUE(ChangeDirectory(dir.Path("cwd").c_str()));

  SystemLoaderLibrary library;
  EXPECT_EQ(library.Load(dir.Path("game/tavrine.lod").c_str()), nullptr);
  EXPECT_FALSE(dir.IsFile("probe-loaded"));

  // The probe works: the classic search beside the module finds and loads it.
  HMODULE classic = ::LoadLibraryExW(loader.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  EXPECT_NE(classic, nullptr);
  EXPECT_TRUE(dir.IsFile("probe-loaded"));
  if (classic != nullptr) ::FreeLibrary(classic);

  SetEnvironmentText(u"ORVEX_PROBE_MARKER", u"");
  ChangeDirectory(before);
}

TEST(SystemLoaderLibrary, ALoaderWithSystemImportsOnlyLoadsByItsFullPath) {
  SystemLoaderLibrary library;
  const std::wstring loader = BuildPath(ORVEX_BINARY_DIR "/sample-loader/variants/signed.lod");
  std::unique_ptr<LoaderModule> module = library.Load(reinterpret_cast<const _char*>(loader.c_str()));
  ASSERT_NE(module, nullptr);
  EXPECT_TRUE(module->HasRequiredExports());
}
