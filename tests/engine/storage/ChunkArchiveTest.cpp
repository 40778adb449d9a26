/*
 * Opens a package file whose items are found through a manifest that holds their names, lengths
 * and offsets; the package itself needs no index. The tests write a small file with known text,
 * describe it in a manifest and read the items back, first through the archive and then through
 * the resource manager. Writing and removing are refused, since the archive is read-only.
 */
#include "engine/storage/ChunkArchive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/TestDirectory.h"
#include "engine/common/NamedByteBuffer.h"
#include "engine/storage/ResourceManager.h"
#include "engine/storage/ResourceManifest.h"
#include "engine/storage/StorageTestSupport.h"

namespace Orvex {
namespace {

using Testing::ReadItem;
using Testing::TestDirectory;

TEST(ChunkArchiveTest, ItemsAreReadAtTheirManifestOffsetPastTheBase) {
  TestDirectory dir;
  dir.Put("pack.bin", "HEADERalphabetagamma");
  ResourceManifest manifest;
  // The arguments are length 4 and offset 5. With the base of 6 given to Open, the item starts at
  // byte 11, just after "HEADERalpha", and reads "beta".
  manifest.SetEntry(u"Maps/B.txt", 4, 5, Md5Stream("beta", 4), u"");
  manifest.SetEntry(u"a.txt", 5, 0, Md5Stream("alpha", 5), u"");
  manifest.SetEntry(u"loose.txt", 3, -1, kZeroDigest, u"");
  ChunkArchive archive(nullptr, u"pack", &manifest);
  // Asking with _true is refused although the file exists, and the same object can still be opened
  // afterwards.
  EXPECT_FALSE(archive.Open(dir.Path("pack.bin").c_str(), _true, 6, 0));
  ASSERT_TRUE(archive.Open(dir.Path("pack.bin").c_str(), _false, 6, 0));
  EXPECT_EQ(archive.GetType(), _ARCHIVE_CHUNK);
  EXPECT_EQ(ReadItem(archive, u"maps\\b.txt"), "beta");
  EXPECT_EQ(ReadItem(archive, u"A.TXT"), "alpha");
  EXPECT_EQ(ReadItem(archive, u"none.txt"), "<missing>");
  _dword length = 0;
  Digest md5 = kZeroDigest;
  ASSERT_TRUE(archive.GetItemInfo(u"maps/b.txt", length, md5));
  EXPECT_EQ(length, 4u);
  EXPECT_EQ(md5, Md5Stream("beta", 4));
  // An entry with offset -1 still counts as an item of the archive and is enumerated below.
  EXPECT_TRUE(archive.HasItem(u"loose.txt"));
  EXPECT_FALSE(archive.WriteItem(u"new.txt", "x", 1, kZeroDigest));
  EXPECT_FALSE(archive.RemoveItem(u"a.txt"));
  std::vector<std::u16string> names;
  // The lambda captures nothing and gets the vector through the user pointer. The result is the
  // number of names visited.
  EXPECT_EQ(archive.Enumerate(
                [](StringPtr name, void* user, void*) {
                  static_cast<std::vector<std::u16string>*>(user)->push_back(name.Str());
                  return _true;
                },
                &names, nullptr),
            3);
  // Names come lowered and with backslashes, in the order in which the entries were set and not
  // sorted.
  EXPECT_EQ(names, (std::vector<std::u16string>{u"maps\\b.txt", u"a.txt", u"loose.txt"}));
}

TEST(ChunkArchiveTest, OpenFailsWithoutFile) {
  TestDirectory dir;
  ResourceManifest manifest;
  manifest.SetEntry(u"a.txt", 1, 0, kZeroDigest, u"");
  ChunkArchive archive(nullptr, u"pack", &manifest);
  EXPECT_FALSE(archive.Open(dir.Path("missing.bin").c_str(), _false, 0, 0));
  // The manifest knows the item, but without an open package there is nothing to read it from.
  EXPECT_EQ(ReadItem(archive, u"a.txt"), "<missing>");
}

TEST(ChunkArchiveTest, ManagerMountsAPackageThroughTheKernelManifest) {
  TestDirectory dir;
  dir.Put("pack.bin", "alphabeta");
  // The manager is never handed this manifest. It is declared first and so is destroyed after the
  // manager and the archives mounted there.
  ResourceManifest manifest;
  manifest.SetEntry(u"b.txt", 4, 5, kZeroDigest, u"");
  ResourceManager manager;
  // The base is 0 here, so offset 5 counts from the start of the file and skips "alpha".
  ASSERT_NE(manager.OpenChunkArchive(u"", dir.Path("pack.bin").c_str(), _false, 0, 0), nullptr);
  EXPECT_EQ(manager.OpenChunkArchive(u"", dir.Path("pack.bin").c_str(), _true, 0, 0), nullptr);
  NamedByteBuffer bytes;
  ASSERT_TRUE(manager.LoadResource(u"b.txt", bytes, _false));
  EXPECT_EQ(Testing::Bytes(bytes), "beta");
}

}  // namespace
}  // namespace Orvex
