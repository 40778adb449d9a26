#include "engine/storage/DiskArchive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/FileDigest.h"
#include "engine/platform/TestDirectory.h"
#include "engine/storage/ArchiveCopy.h"
#include "engine/storage/ItemKey.h"
#include "engine/storage/ManifestBinary.h"
#include "engine/storage/StorageTestSupport.h"

using namespace Orvex;
using Orvex::Testing::Contents;
using Orvex::Testing::HeldStream;
using Orvex::Testing::P;
using Orvex::Testing::ReadItem;
using Orvex::Testing::TestDirectory;
using Orvex::Testing::WriteText;

namespace {

using Items = std::map<std::u16string, std::string>;

std::unique_ptr<DiskArchive> Layered(const TestDirectory& dir) {
  auto archive = std::make_unique<DiskArchive>(nullptr, u"disk");
  EXPECT_TRUE(archive->Open(P(dir.Path("top")), P(dir.Path("base")), nullptr));
  return archive;
}

}  // namespace

// Items are files: written with their directories, read as streams named
// by the archive, their checksum the digest of the file.
TEST(DiskArchive, ItemsAreFiles) {
  TestDirectory dir;
  DiskArchive archive(nullptr, u"Mount/");
  ASSERT_TRUE(archive.Create(P(dir.Path("new/dir"))));
  EXPECT_TRUE(dir.IsDirectory("new/dir"));
  EXPECT_EQ(_ARCHIVE_DISK, archive.GetType());
  EXPECT_TRUE(WriteText(archive, u"sub/a.txt", "alpha", Digest{1, 1, 1, 1}));
  EXPECT_EQ("alpha", dir.Get("new/dir/sub/a.txt"));
  EXPECT_TRUE(WriteText(archive, u"sub/a.txt", "beta"));
  EXPECT_EQ("beta", dir.Get("new/dir/sub/a.txt"));
  // The temporary file went with the move.
  EXPECT_EQ(std::vector<std::string>{"a.txt"}, dir.Names("new/dir/sub"));
  {
    HeldStream stream(archive.OpenStream(u"sub\\x\\..\\a.txt"));
    ASSERT_TRUE(stream);
    EXPECT_EQ(u"mount\\sub\\a.txt", Testing::Text(stream->GetName()));
    EXPECT_EQ(kZeroDigest, stream->GetChecksum());
  }  // Windows deletes no file while it is open
  _dword length = 0;
  Digest checksum = kZeroDigest;
  ASSERT_TRUE(archive.GetItemInfo(u"sub/a.txt", length, checksum));
  EXPECT_EQ(4u, length);
  EXPECT_EQ(FileDigest(P(dir.Path("new/dir/sub/a.txt"))), checksum);
  EXPECT_EQ((Items{{u"sub\\a.txt", "beta"}}), Contents(archive));
  EXPECT_TRUE(archive.RemoveItem(u"sub/a.txt"));
  EXPECT_FALSE(archive.RemoveItem(u"sub/a.txt"));
  EXPECT_FALSE(archive.HasItem(u"sub/a.txt"));
  EXPECT_EQ(nullptr, archive.OpenStream(u"sub/a.txt"));

  DiskArchive missing(nullptr, u"");
  EXPECT_FALSE(missing.Open(P(dir.Path("nowhere")), u"", nullptr));
  EXPECT_FALSE(missing.Open(P(dir.Path("new")), P(dir.Path("nowhere")), nullptr));
  EXPECT_TRUE(missing.Create(u""));
}

// A base-only name opens from the base; removing it leaves the base alone,
// lists the name in the deletion list and hides it, also after reopening.
TEST(DiskArchive, LayeredOverABase) {
  TestDirectory dir;
  dir.Put("base/a.txt", "base a");
  dir.Put("base/b.txt", "base b");
  dir.Put("base/d/c.txt", "base c");
  dir.Put("top/b.txt", "top b");
  std::filesystem::create_directories(dir.Native("top"));
  {
    auto archive = Layered(dir);
    EXPECT_EQ((Items{{u"a.txt", "base a"}, {u"b.txt", "top b"}, {u"d\\c.txt", "base c"}}), Contents(*archive));
    EXPECT_TRUE(archive->RemoveItem(u"a.txt"));
    EXPECT_FALSE(archive->RemoveItem(u"a.txt"));
    EXPECT_FALSE(archive->HasItem(u"a.txt"));
    EXPECT_EQ("<missing>", ReadItem(*archive, u"a.txt"));
    // Removing the top's file of a name the base holds too keeps it hidden.
    EXPECT_TRUE(archive->RemoveItem(u"b.txt"));
    EXPECT_FALSE(archive->HasItem(u"b.txt"));
    EXPECT_TRUE(WriteText(*archive, u"d/c.txt", "top c"));
  }
  EXPECT_EQ("base a", dir.Get("base/a.txt"));
  EXPECT_EQ("base b", dir.Get("base/b.txt"));
  const std::string list = dir.Get("top/tavrine.deleted");
  EXPECT_EQ(std::string("\xFF\xFE", 2) + std::string("a\0.\0t\0x\0t\0\n\0b\0.\0t\0x\0t\0\n\0", 24), list);
  auto archive = Layered(dir);
  EXPECT_EQ((Items{{u"d\\c.txt", "top c"}}), Contents(*archive));
  EXPECT_FALSE(archive->HasItem(u"a.txt"));
  // Written again, a removed name is an item of the top.
  EXPECT_TRUE(WriteText(*archive, u"a.txt", "new a"));
  EXPECT_EQ("new a", ReadItem(*archive, u"a.txt"));
}

// A manifest gives "<" names their files, their checksums and the version.
TEST(DiskArchive, ManifestNames) {
  TestDirectory dir;
  dir.Put("top/data/x.bin", "x bytes");
  ManifestContents contents;
  contents.mVersion = 31;
  contents.Set(u"data\\x.bin", 7, -1, Digest{9, 8, 7, 6}, u"");
  ByteBuffer manifest;
  ASSERT_TRUE(WriteBinaryManifest(contents, manifest));
  DiskArchive archive(nullptr, u"");
  ASSERT_TRUE(archive.Open(P(dir.Path("top")), u"", &manifest));
  EXPECT_EQ(31, archive.GetVersion());
  const String key = ItemKeyText(ItemKeyOf(u"data\\x.bin"));
  EXPECT_EQ("x bytes", ReadItem(archive, Testing::Text(key)));
  _dword length = 0;
  Digest checksum = kZeroDigest;
  ASSERT_TRUE(archive.GetItemInfo(key, length, checksum));
  EXPECT_EQ((Digest{9, 8, 7, 6}), checksum);
  ByteBuffer damaged;
  damaged.Attach("OOC1\5\0\0\0", 8, _true);
  DiskArchive refused(nullptr, u"");
  EXPECT_FALSE(refused.Open(P(dir.Path("top")), u"", &damaged));
}

// Between two disk archives items are copied as files, base items included;
// a move leaves the source without them.
TEST(DiskArchive, CopyAndMoveBetweenDiskArchives) {
  TestDirectory dir;
  dir.Put("base/a.txt", "base a");
  dir.Put("top/s/b.bin", std::string("b\0b", 3));
  auto source = Layered(dir);
  DiskArchive copy(nullptr, u"");
  ASSERT_TRUE(copy.Create(P(dir.Path("copy"))));
  CopyArchiveItems(*source, copy, _false);
  const Items all = {{u"a.txt", "base a"}, {u"s\\b.bin", std::string("b\0b", 3)}};
  EXPECT_EQ(all, Contents(copy));
  DiskArchive moved(nullptr, u"");
  ASSERT_TRUE(moved.Create(P(dir.Path("moved"))));
  CopyArchiveItems(*source, moved, _true);
  EXPECT_EQ(all, Contents(moved));
  EXPECT_EQ(Items{}, Contents(*source));
  EXPECT_EQ("base a", dir.Get("base/a.txt"));
}

// A writer replaces a file that a stream still reads: the write succeeds and
// the stream keeps the bytes it opened.
TEST(DiskArchive, ReplacedWhileAStreamReadsIt) {
  TestDirectory dir;
  DiskArchive archive(nullptr, u"");
  ASSERT_TRUE(archive.Create(P(dir.Path("d"))));
  ASSERT_TRUE(WriteText(archive, u"a.bin", "old bytes"));
  {
    HeldStream stream(archive.OpenStream(u"a.bin"));
    ASSERT_TRUE(stream);
    EXPECT_TRUE(WriteText(archive, u"a.bin", "the new bytes"));
    NamedByteBuffer buffer;
    ASSERT_TRUE(stream->ReadAll(buffer, _false));
    EXPECT_EQ("old bytes", Testing::Bytes(buffer));
  }
  EXPECT_EQ("the new bytes", ReadItem(archive, u"a.bin"));
  EXPECT_EQ(std::vector<std::string>{"a.bin"}, dir.Names("d"));
}

// Files of writers ("NAME.tmpN", "NAME.oldN") are no items; other names
// with "tmp" are.
TEST(DiskArchive, WriterLeftoversAreNoItems) {
  TestDirectory dir;
  DiskArchive archive(nullptr, u"");
  ASSERT_TRUE(archive.Create(P(dir.Path("d"))));
  for (const char* name : {"a.bin.tmp4242", "sub/b.tmp7", "g.bin.old31", "c.tmp", "d.tmpx", "e.tmp12x", "f.bin"}) {
    dir.Put(std::string("d/") + name, name);
  }
  const Items expected = {{u"c.tmp", "c.tmp"}, {u"d.tmpx", "d.tmpx"}, {u"e.tmp12x", "e.tmp12x"}, {u"f.bin", "f.bin"}};
  EXPECT_EQ(expected, Contents(archive));
}
