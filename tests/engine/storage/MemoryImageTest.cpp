#include "engine/storage/MemoryImage.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/common/LogCapture.h"
#include "engine/storage/Compression.h"
#include "engine/storage/MemArchive.h"
#include "engine/storage/StorageTestSupport.h"

using namespace Orvex;
using Orvex::Testing::Bytes;
using Orvex::Testing::Contents;
using Orvex::Testing::WriteText;

namespace {

using Items = std::map<std::u16string, std::string>;

std::string Word(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

std::string Units(const std::u16string& text) {
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
}

// One item as the format lays it out, built here independently of the writer.
std::string RawItem(const std::u16string& name, const std::string& data, uint32_t declaredUnits) {
  return Word(declaredUnits) + Units(name) + std::string(2, '\0') + Word(uint32_t(data.size())) + data;
}
std::string RawItem(const std::u16string& name, const std::string& data) {
  return RawItem(name, data, uint32_t(name.size()));
}

_bool Load(MemArchive& archive, const std::string& image) {
  return archive.Load(image.data(), _dword(image.size()));
}

}  // namespace

// An archive's items survive Serialize and Load byte for byte; stored
// compressed items come out plain, empty ones are left out, and the image
// is compressed in LZMA mode.
TEST(MemoryImage, RoundTripThroughAMemoryArchive) {
  MemArchive source(nullptr, u"src", u"");
  const std::string big(70000, 'b');
  CompressionOutput packed;
  ASSERT_TRUE(CompressBuffer(big.data(), _dword(big.size()), kCompressZip, packed));
  ASSERT_TRUE(source.WriteItem(u"packed.bin", packed.Data(), packed.Size(), kZeroDigest));
  ASSERT_TRUE(WriteText(source, u"dir/a.txt", std::string("a\0b", 3)));
  ASSERT_TRUE(WriteText(source, u"empty", ""));
  ASSERT_TRUE(WriteText(source, u"\u4e2d.txt", "wide name"));

  ByteBuffer image;
  source.Serialize(image);
  ASSERT_GE(image.Size(), 20u);
  EXPECT_TRUE(IsCompressedData(image.Data(), image.Size()));
  EXPECT_EQ(0, image.Data()[15]);  // 7z

  MemArchive copy(nullptr, u"copy", u"");
  ASSERT_TRUE(copy.Load(image.Data(), image.Size()));
  EXPECT_EQ((Items{{u"packed.bin", big}, {u"dir\\a.txt", std::string("a\0b", 3)}, {u"\u4e2d.txt", "wide name"}}),
            Contents(copy));
}

// Nothing loadable: the buffer ends empty and uncompressed, whatever it held.
TEST(MemoryImage, NoItemsGiveAnEmptyBuffer) {
  MemArchive empty(nullptr, u"", u"");
  ASSERT_TRUE(WriteText(empty, u"nothing", ""));
  ByteBuffer image;
  ASSERT_TRUE(image.Attach("old", 3, _true));
  empty.Serialize(image);
  EXPECT_EQ(0u, image.Size());
  MemArchive loaded(nullptr, u"", u"");
  EXPECT_TRUE(loaded.Load(image.Data(), image.Size()));
  EXPECT_EQ(0, loaded.Enumerate(nullptr, nullptr, nullptr));
}

// An uncompressed image is read as it is; the stored name length is what
// counts, and the extension rule applies to the names read.
TEST(MemoryImage, PlainImagesAndTheExtensionRule) {
  MemArchive archive(nullptr, u"", u"png");
  ASSERT_TRUE(Load(archive, RawItem(u"Icon", "i") + RawItem(u"b.png", std::string(300, 'p'))));
  EXPECT_EQ((Items{{u"icon.png", "i"}, {u"b.png", std::string(300, 'p')}}), Contents(archive));
}

// A damaged image fails with a line and adds nothing, even items before the
// damage; what the archive held stays.
TEST(MemoryImage, DamagedImagesLoseNothing) {
  const std::string good = RawItem(u"good", "good data");
  const std::string second = RawItem(u"second", "second data");
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"cut in a name length", good + second.substr(0, 2)},
      {"cut in a name", good + second.substr(0, 7)},
      {"cut in a data length", good + second.substr(0, 4 + 14 + 2)},
      {"cut in the data", good + second.substr(0, second.size() - 1)},
      {"name length beyond the terminator", good + RawItem(u"second", "x", 7)},
      {"name length short of the terminator", good + RawItem(u"second", "x", 5)},
      {"name length 0", good + RawItem(u"", "x")},
      {"name length beyond the image", good + Word(0x7FFFFFFF) + "abcd"},
      {"data length beyond the image", good + Word(1) + Units(u"n") + std::string(2, '\0') + Word(0xFFFFFFF0u)},
      {"parent component", good + RawItem(u"..\\outside", "x")},
      {"absolute name", good + RawItem(u"\\root", "x")},
      {"drive letter", good + RawItem(u"c:\\x", "x")},
      {"colon", good + RawItem(u"a:b", "x")},
  };
  for (const auto& [what, image] : cases) {
    MemArchive archive(nullptr, u"", u"");
    ASSERT_TRUE(WriteText(archive, u"kept", "kept data"));
    Testing::LogCapture log;
    EXPECT_FALSE(Load(archive, image)) << what;
    EXPECT_EQ(1u, log.error.Count(u"[RM] Memory archive image damaged at byte ")) << what;
    EXPECT_EQ((Items{{u"kept", "kept data"}}), Contents(archive)) << what;
  }
  // The same images whole are fine.
  MemArchive archive(nullptr, u"", u"");
  EXPECT_TRUE(Load(archive, good + second));
  EXPECT_EQ(2u, Contents(archive).size());
}

// A compressed image whose data are cut fails in decompression and adds nothing.
TEST(MemoryImage, DamagedCompressionFails) {
  const std::string plain = RawItem(u"a", std::string(5000, 'a'));
  CompressionOutput packed;
  ASSERT_TRUE(CompressBuffer(plain.data(), _dword(plain.size()), kCompress7z, packed));
  const std::string cut(reinterpret_cast<const char*>(packed.Data()), packed.Size() - 5);
  MemArchive archive(nullptr, u"", u"");
  Testing::LogCapture log;
  EXPECT_FALSE(Load(archive, cut));
  EXPECT_EQ(1u, log.trace.Count(u"[OV] Decompress(7z) Error Code : "));
  EXPECT_EQ(0, archive.Enumerate(nullptr, nullptr, nullptr));
}
