/*
 * Fills in-memory archives, runs CopyArchiveItems between them and compares the complete contents
 * of both sides afterwards. The last argument chooses between copying and moving, so the source is
 * checked as well as the destination. A small subclass changes the reported type code and nothing
 * else, which lets the tests reach the rules for chunk and reserved archives without a package
 * file.
 */
#include "engine/storage/ArchiveCopy.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/storage/Compression.h"
#include "engine/storage/MemArchive.h"
#include "engine/storage/StorageTestSupport.h"

using namespace Orvex;
using Orvex::Testing::Contents;
using Orvex::Testing::WriteText;

namespace {

using Items = std::map<std::u16string, std::string>;

// A memory archive that reports another type code, to see how copies treat it.
class TypedArchive : public MemArchive {
 public:
  explicit TypedArchive(_dword type) : MemArchive(nullptr, u"", u""), mType(type) {}
  // Reading and writing still work as in a memory archive, so differences in a copy come from the
  // type code alone.
  _dword GetType() const override { return mType; }

 private:
  _dword mType;
};

}  // namespace

// Copies keep bytes (compressed items as stored) and checksums; a move
// empties the source.
TEST(ArchiveCopy, CopyAndMoveEveryItem) {
  MemArchive source(nullptr, u"", u"");
  CompressionOutput packed;
  const std::string plain(4000, 'p');
  ASSERT_TRUE(CompressBuffer(plain.data(), _dword(plain.size()), kCompressZip, packed));
  const std::string stored(reinterpret_cast<const char*>(packed.Data()), packed.Size());
  // The digests are made up and do not match the bytes, so finding them again later proves that
  // they were carried over and not computed anew.
  ASSERT_TRUE(WriteText(source, u"a", "alpha", Digest{1, 1, 1, 1}));
  ASSERT_TRUE(WriteText(source, u"dir/b", stored, Digest{2, 2, 2, 2}));
  ASSERT_TRUE(WriteText(source, u"empty", ""));
  // The item written as "dir/b" is listed with a backslash, the separator archives use for their
  // names.
  const Items all = {{u"a", "alpha"}, {u"dir\\b", stored}, {u"empty", ""}};

  MemArchive copy(nullptr, u"", u"");
  CopyArchiveItems(source, copy, _false);
  EXPECT_EQ(all, Contents(copy));
  EXPECT_EQ(all, Contents(source));
  _dword length = 0;
  Digest checksum = kZeroDigest;
  ASSERT_TRUE(copy.GetItemInfo(u"dir\\b", length, checksum));
  EXPECT_EQ((Digest{2, 2, 2, 2}), checksum);

  MemArchive moved(nullptr, u"", u"");
  CopyArchiveItems(source, moved, _true);
  EXPECT_EQ(all, Contents(moved));
  EXPECT_EQ(Items{}, Contents(source));
}

// Chunk-archive and reserved-type destinations receive nothing; a chunk
// archive's items arrive decompressed.
TEST(ArchiveCopy, DestinationAndSourceTypes) {
  MemArchive source(nullptr, u"", u"");
  ASSERT_TRUE(WriteText(source, u"a", "alpha"));
  // A move is asked for, yet the source keeps its item: an item the destination does not take must
  // not be removed.
  for (_dword type : {_ARCHIVE_CHUNK, _ARCHIVE_RESERVED}) {
    TypedArchive destination(type);
    CopyArchiveItems(source, destination, _true);
    EXPECT_EQ(Items{}, Contents(destination)) << type;
    EXPECT_EQ((Items{{u"a", "alpha"}}), Contents(source)) << type;
  }

  TypedArchive chunks(_ARCHIVE_CHUNK);
  const std::string plain(3000, 'c');
  CompressionOutput packed;
  ASSERT_TRUE(CompressBuffer(plain.data(), _dword(plain.size()), kCompress7z, packed));
  // The packed bytes go in as they are. Between plain memory archives they would arrive unchanged,
  // but from a source of the chunk type the 3000 original bytes are expected.
  ASSERT_TRUE(chunks.WriteItem(u"c", packed.Data(), packed.Size(), kZeroDigest));
  MemArchive destination(nullptr, u"", u"");
  CopyArchiveItems(chunks, destination, _false);
  EXPECT_EQ((Items{{u"c", plain}}), Contents(destination));
}
