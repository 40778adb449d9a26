#include "engine/platform/win32/ModuleLoader.h"

#include <gtest/gtest.h>

#include "engine/platform/win32/PlatformTestSupport.h"

using namespace Orvex;
using namespace OrvexTest;

namespace {

// The test module and the module it imports from, copied into a directory
// of their own: neither the test program's directory nor the search path
// holds the dependency.
class ModuleLoaderTest : public ::testing::Test {
 protected:
  ModuleLoaderTest() : mDirectory(L"modules Ω 测试") {
    const std::wstring built = ProgramDirectory() + L"\\test-modules\\";
    for (const wchar_t* name : {L"orvex_test_module.dll", L"orvex_test_dependency.dll"}) {
      ::CopyFileW((built + name).c_str(), (mDirectory / name).c_str(), FALSE);
    }
    mModule = mDirectory / L"orvex_test_module.dll";
  }

  static int CallFactory(const ModuleLoader& loader) {
    auto factory = reinterpret_cast<void* (*)()>(loader.EntryPoint());
    return factory != nullptr ? *static_cast<int*>(factory()) : -1;
  }

  ScratchDirectory mDirectory;
  std::wstring mModule;
};

}  // namespace

TEST_F(ModuleLoaderTest, LoadsBesideItsDependencyAndLeavesTheCurrentDirectory) {
  CurrentDirectoryKeeper keep;
  ScratchDirectory elsewhere(L"elsewhere");
  ::SetCurrentDirectoryW(elsewhere.Path().c_str());
  ModuleLoader loader;
  ASSERT_TRUE(loader.Load(E(mModule)));
  EXPECT_EQ(CurrentDirectory(), elsewhere.Path());
  // The factory calls into the dependency, which answers 42.
  EXPECT_EQ(CallFactory(loader), 42);
  EXPECT_EQ(loader.Export("NoSuchExport"), nullptr);
  EXPECT_EQ(::GetModuleHandleW(L"orvex_test_module.dll"), loader.Handle());
  loader.Unload();
  EXPECT_FALSE(loader.IsLoaded());
  EXPECT_EQ(::GetModuleHandleW(L"orvex_test_module.dll"), nullptr);
  EXPECT_EQ(loader.EntryPoint(), nullptr);
}

TEST_F(ModuleLoaderTest, RelativePathsResolveAgainstTheCurrentDirectory) {
  CurrentDirectoryKeeper keep;
  ::SetCurrentDirectoryW(mDirectory.Path().c_str());
  ModuleLoader loader;
  ASSERT_TRUE(loader.Load(u".\\orvex_test_module.dll"));
  EXPECT_EQ(CallFactory(loader), 42);
}

TEST_F(ModuleLoaderTest, FailuresLeaveNothingLoaded) {
  ModuleLoader loader;
  ASSERT_TRUE(loader.Load(E(mModule)));
  // A new load unloads the module held before, also when it fails.
  EXPECT_FALSE(loader.Load(E(mDirectory / L"no such directory\\orvex_test_module.dll")));
  EXPECT_FALSE(loader.IsLoaded());
  EXPECT_EQ(::GetModuleHandleW(L"orvex_test_module.dll"), nullptr);
  EXPECT_FALSE(loader.Load(E(mDirectory / L"missing.dll")));
  EXPECT_FALSE(loader.Load(u""));
  // Without its dependency beside it the module cannot load.
  ::DeleteFileW((mDirectory / L"orvex_test_dependency.dll").c_str());
  EXPECT_FALSE(loader.Load(E(mModule)));
}

TEST(ModuleLoader, BareNamesUseTheStandardSearch) {
  ModuleLoader loader;
  ASSERT_TRUE(loader.Load(u"version.dll"));
  EXPECT_NE(loader.Export("GetFileVersionInfoW"), nullptr);
}
