/*
 * Feeds hand-built zip images to ZipArchive and compares the resulting items with the original
 * bytes. ZipEntry writes one local header with its data, can misstate chosen fields, and Zip joins
 * entries and adds the start of a central directory. Load passes the image in from memory, and
 * Contents reads every item back through the archive interface. Failing loads are checked for a
 * single log line and for leaving earlier items alone.
 */
#include "engine/storage/ZipArchive.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/common/LogCapture.h"
#include "engine/platform/TestDirectory.h"
#include "engine/storage/StorageTestSupport.h"

using namespace Orvex;
using Orvex::Testing::Contents;
using Orvex::Testing::HeldStream;
using Orvex::Testing::P;
using Orvex::Testing::TestDirectory;

namespace {

using Items = std::map<std::u16string, std::string>;

// Low byte first, as zip stores its numbers; higher bits are dropped. Word(0x04034B50) therefore
// gives the bytes 50 4B 03 04.
std::string Half(uint32_t v) { return std::string{char(v), char(v >> 8)}; }
std::string Word(uint32_t v) { return Half(v) + Half(v >> 16); }

std::string RawDeflate(const std::string& plain) {
  z_stream s = {};
  // Negative window bits make zlib write a bare deflate stream without its own header and trailer,
  // which is what a zip entry holds.
  deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // The bound is large enough for a single deflate call with Z_FINISH to complete; the string is
  // then cut to the bytes really written.
  std::string out(deflateBound(&s, uLong(plain.size())), '\0');
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
  s.avail_in = uInt(plain.size());
  s.next_out = reinterpret_cast<Bytef*>(&out[0]);
  s.avail_out = uInt(out.size());
  deflate(&s, Z_FINISH);
  out.resize(s.total_out);
  deflateEnd(&s);
  return out;
}

// One local file header and its data, built here from the zip layout.
struct ZipEntry {
  ZipEntry(std::string entryName, std::string entryPlain, uint32_t entryMethod)
      : name(std::move(entryName)), plain(std::move(entryPlain)), method(entryMethod) {}
  // Header fields as given, or damaged.
  ZipEntry& Flags(uint32_t value) { flags = value; return *this; }
  ZipEntry& Extra(size_t bytes) { extra.assign(bytes, 'e'); return *this; }
  // The deltas change only the numbers stated in the header, never the data, so each fault can be
  // tested alone.
  ZipEntry& Damage(int crc, int packed, int plainSize) {
    crcDelta = crc;
    packedDelta = packed;
    plainDelta = plainSize;
    return *this;
  }

  std::string name;  // UTF-8
  std::string plain;
  uint32_t method;
  uint32_t flags = 0;
  std::string extra;
  int crcDelta = 0;
  int packedDelta = 0;
  int plainDelta = 0;

  std::string Bytes() const {
    // Any method other than 8 stores the plain bytes, which lets a test claim an unsupported
    // method without having to encode it.
    const std::string data = method == 8 ? RawDeflate(plain) : plain;
    // The CRC covers the plain bytes, even when the data is deflated.
    const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(plain.data()), uInt(plain.size())));
    // The fixed fields add up to 30 bytes, followed by name, extra field and data.
    return Word(0x04034B50) + Half(20) + Half(flags) + Half(method) + Word(0) + Word(crc + crcDelta) +
           Word(uint32_t(data.size() + packedDelta)) + Word(uint32_t(plain.size() + plainDelta)) +
           Half(uint32_t(name.size())) + Half(uint32_t(extra.size())) + name + extra + data;
  }
};

std::string Zip(const std::vector<ZipEntry>& entries) {
  std::string zip;
  for (const ZipEntry& e : entries) zip += e.Bytes();
  // The 64 bytes added are more than a 30-byte header, so the scan has to stop at the signature
  // and not for lack of data.
  return zip + Word(0x02014B50) + std::string(60, 'C');  // a central directory follows
}

_bool Load(ZipArchive& archive, const std::string& zip) { return archive.LoadMemory(zip.data(), _dword(zip.size())); }

const std::string kText(3000, 't');

}  // namespace

// Stored and deflated entries come out as their bytes, under the archive
// name; directories are no items; the CRC-32 is the checksum's word 0.
TEST(ZipArchive, EntriesLoadUnderTheArchiveName) {
  // The archive name is folded like an item name: "Skins/" becomes the prefix "skins\".
  ZipArchive archive(nullptr, u"Skins/", u"");
  EXPECT_EQ(_ARCHIVE_ZIP, archive.GetType());
  ASSERT_TRUE(Load(archive, Zip({ZipEntry("dir/", "", 0),
                                 ZipEntry("dir/A.txt", "stored bytes", 0),
                                 ZipEntry("dir/b.lua", kText, 8),
                                 ZipEntry("empty.bin", "", 8),
                                 ZipEntry("\xE4\xB8\xAD.txt", "wide", 0)})));
  EXPECT_EQ((Items{{u"skins\\dir\\a.txt", "stored bytes"},
                   {u"skins\\dir\\b.lua", kText},
                   {u"skins\\empty.bin", ""},
                   {u"skins\\\u4e2d.txt", "wide"}}),
            Contents(archive));
  _dword length = 0;
  Digest checksum = kZeroDigest;
  ASSERT_TRUE(archive.GetItemInfo(u"SKINS/dir/a.txt", length, checksum));
  // 12 is the length of "stored bytes"; the remaining three checksum words are zero.
  EXPECT_EQ((Digest{uint32_t(crc32(0, reinterpret_cast<const Bytef*>("stored bytes"), 12)), 0, 0, 0}), checksum);
  EXPECT_FALSE(archive.HasItem(u"dir/a.txt"));  // found under the archive name only
  HeldStream stream(archive.OpenStream(u"skins/dir/B.LUA"));
  ASSERT_TRUE(stream);
  EXPECT_EQ(u"skins\\dir\\b.lua", Testing::Text(stream->GetName()));
  EXPECT_NE(nullptr, stream->GetBuffer());
  ByteBuffer image;
  image.Attach("kept", 4, _true);
  archive.Serialize(image);
  // Serialize leaves the buffer's content as it was for this type of archive.
  EXPECT_EQ("kept", Testing::Bytes(image));
  EXPECT_TRUE(archive.RemoveItem(u"skins/empty.bin"));
  // A null callback just counts: four items were loaded, the directory not among them, and one has
  // been removed.
  EXPECT_EQ(3, archive.Enumerate(nullptr, nullptr, nullptr));
}

// With an extension only matching entries are taken.
TEST(ZipArchive, ExtensionFilter) {
  // The extension is given without its dot and compared without regard to case, so "c.Lua"
  // matches.
  ZipArchive archive(nullptr, u"", u"LUA");
  ASSERT_TRUE(Load(archive, Zip({ZipEntry("a.lua", "a", 0), ZipEntry("b.txt", "b", 0), ZipEntry("c.Lua", "c", 8)})));
  EXPECT_EQ((Items{{u"a.lua", "a"}, {u"c.lua", "c"}}), Contents(archive));
  // With an extension set, an item is also found by its name without it: "a" reaches "a.lua".
  EXPECT_TRUE(archive.HasItem(u"a"));
}

// Name and extra lengths are 16-bit unsigned: a 40,000-byte extra field is skipped whole.
TEST(ZipArchive, LongExtraField) {
  ZipArchive archive(nullptr, u"", u"");
  // Read as a signed 16-bit number, 40000 would be -25536 and the scan would move backwards.
  ASSERT_TRUE(Load(archive, Zip({ZipEntry("x.bin", "after a long extra field", 0).Extra(40000)})));
  EXPECT_EQ((Items{{u"x.bin", "after a long extra field"}}), Contents(archive));
}

// Anything wrong fails the whole load with a line, and no entry is added,
// not even those before the fault.
TEST(ZipArchive, BadZipsAddNothing) {
  // Placed ahead of the fault in nearly all cases, so that a loader adding entries as it goes
  // would leave "good.txt" behind.
  const ZipEntry good("good.txt", "good", 8);
  // Damage(0, 0, 1) makes the stored entry claim 6 packed but 7 plain bytes. For "data past the
  // end" both sizes grow by 5000, so they still agree, but 8000 bytes are claimed where 3000
  // follow. That case skips Zip, as a central directory would add bytes after the data.
  std::vector<std::pair<const char*, std::string>> cases = {
      {"method 12", Zip({good, ZipEntry("b.bz2", "x", 12)})},
      {"stored sizes differ", Zip({good, ZipEntry("s.txt", "stored", 0).Damage(0, 0, 1)})},
      {"deflated size wrong", Zip({good, ZipEntry("d.txt", kText, 8).Damage(0, 0, 1)})},
      {"crc wrong", Zip({good, ZipEntry("c.txt", kText, 8).Damage(1, 0, 0)})},
      {"encrypted", Zip({good, ZipEntry("e.txt", "x", 0).Flags(1)})},
      {"sizes after the data", Zip({good, ZipEntry("e.txt", "x", 0).Flags(8)})},
      {"flag bit 7", Zip({good, ZipEntry("e.txt", "x", 0).Flags(0x80)})},
      {"data past the end", (good.Bytes() + ZipEntry("p.txt", kText, 0).Damage(0, 5000, 5000).Bytes())},
      {"unknown record", good.Bytes() + Word(0x12345678) + std::string(40, 'x')},
      {"parent component", Zip({good, ZipEntry("../up.txt", "x", 0)})},
      {"climbing out", Zip({good, ZipEntry("a/../../up.txt", "x", 0)})},
      {"absolute", Zip({good, ZipEntry("/etc/x", "x", 0)})},
      {"drive letter", Zip({good, ZipEntry("c:/x", "x", 0)})},
      {"backslash root", Zip({good, ZipEntry("\\x", "x", 0)})},
      {"empty name", Zip({good, ZipEntry("", "x", 0)})},
      {"name not UTF-8", Zip({good, ZipEntry("\xFF\xFE", "x", 0)})},
      {"too short", std::string(30, 'P')},
  };
  for (const auto& [what, zip] : cases) {
    ZipArchive archive(nullptr, u"", u"");
    ASSERT_TRUE(archive.WriteItem(u"kept", "k", 1, kZeroDigest));
    Testing::LogCapture log;
    EXPECT_FALSE(Load(archive, zip)) << what;
    EXPECT_EQ(1u, log.error.lines.size()) << what;
    EXPECT_EQ(1u, log.error.Count(u"[RM] ")) << what;
    // Checks both halves of the rule: the item written before is still there, and nothing from the
    // zip has joined it.
    EXPECT_EQ((Items{{u"kept", "k"}}), Contents(archive)) << what;
  }
}

// Scanning stops at the central directory (or fewer than 30 bytes left).
TEST(ZipArchive, LoadFileStopsAtTheCentralDirectory) {
  TestDirectory dir;
  dir.Put("a.zip", Zip({ZipEntry("a.txt", "alpha", 8)}) + "trailing bytes the reader never looks at");
  // The tail is 10 bytes, too few for another header, so the scan ends there without an error.
  dir.Put("short-tail.zip", ZipEntry("b.txt", "beta", 0).Bytes() + "PK\5\6 short");
  ZipArchive archive(nullptr, u"", u"");
  ASSERT_TRUE(archive.LoadFile(P(dir.Path("a.zip"))));
  // A second load adds to the archive instead of replacing the items of the first.
  ASSERT_TRUE(archive.LoadFile(P(dir.Path("short-tail.zip"))));
  EXPECT_EQ((Items{{u"a.txt", "alpha"}, {u"b.txt", "beta"}}), Contents(archive));
  EXPECT_FALSE(archive.LoadFile(P(dir.Path("missing.zip"))));
}
