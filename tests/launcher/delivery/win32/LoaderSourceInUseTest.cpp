// A loader file that another handle holds open without leave to delete it
// (as a running game's module is): the new loader goes beside it under the
// second name, and release deletes that copy only.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/platform/ThreadId.h"
#include "engine/platform/win32/UniqueHandle.h"
#include "launcher/delivery/LoaderDownloadFixture.h"
#include "launcher/delivery/LoaderSource.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

using LoaderSourceInUseTest = LoaderDownloadTest;

}  // namespace

TEST_F(LoaderSourceInUseTest, AnOpenLoaderFileIsLeftAloneAndTheCopyBesideItGoesAtRelease) {
  ORVEX_REQUIRE_HTTP_SERVER();
  const std::string loader = AsText(Expected(26000, 18));
  LoaderSource source;
  UseTestDirectory(source);
  dir.Put("tavrine.lod", "the running loader");
  UniqueHandle held(::CreateFileW(reinterpret_cast<const wchar_t*>(dir.Path("tavrine.lod").c_str()), GENERIC_READ,
                                  FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(held.IsValid());

  source.SetSource(Wide(FileUrl(UniqueId("in-use"), 26000, 18)), Wide(DigestOf(loader)));
  ASSERT_FALSE(source.Prepare(1000));
  ASSERT_TRUE(PollUntilWritten(source, 1000));
  char second[32];
  std::snprintf(second, sizeof(second), "tavrine-%.8x.lod", unsigned(CurrentThreadId()));
  EXPECT_EQ(Backslashed(source.LoaderFile()), dir.Path(second));
  EXPECT_TRUE(source.DeleteAtUnload());
  EXPECT_EQ(dir.Get(second), loader);

  source.Release();
  EXPECT_FALSE(dir.IsFile(second));
  held.Reset();
  EXPECT_EQ(dir.Get("tavrine.lod"), "the running loader");
}
