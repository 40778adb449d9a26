#include "engine/storage/DataStream.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/common/Memory.h"
#include "engine/storage/Compression.h"
#include "engine/storage/MemStream.h"
#include "engine/storage/StorageTestSupport.h"

using namespace Orvex;
using Orvex::Testing::Bytes;
using Orvex::Testing::HeldStream;

namespace {

IDataStream* StreamOf(const std::string& bytes, StringPtr name = u"item") {
  void* block = bytes.empty() ? nullptr : SharedAllocate(bytes.data(), _dword(bytes.size()));
  IDataStream* stream = new MemStream(nullptr, name, block, _dword(bytes.size()), Digest{1, 2, 3, 4});
  SharedRelease(block);
  return stream;
}

std::string Compressed(const std::string& plain, CompressionMethod method) {
  CompressionOutput out;
  EXPECT_TRUE(CompressBuffer(plain.data(), _dword(plain.size()), method, out));
  return std::string(reinterpret_cast<const char*>(out.Data()), out.Size());
}

}  // namespace

// A new stream holds one reference; it goes at the last release, and the
// process-wide count of live streams follows.
TEST(DataStream, ReferenceCountingAndLiveCount) {
  const _long before = DataStream::LiveCount();
  IDataStream* stream = StreamOf("abc");
  DataStream* counted = AsDataStream(stream);
  EXPECT_EQ(1u, counted->GetReferenceCount());
  EXPECT_EQ(before + 1, DataStream::LiveCount());
  counted->AddReference();
  IDataStream* second = stream;
  EXPECT_FALSE(ReleaseStream(second));
  EXPECT_EQ(nullptr, second);
  EXPECT_EQ(before + 1, DataStream::LiveCount());
  EXPECT_TRUE(ReleaseStream(stream));
  EXPECT_EQ(nullptr, stream);
  EXPECT_EQ(before, DataStream::LiveCount());
  EXPECT_FALSE(ReleaseStream(stream));  // a null pointer is no object
}

// The name is lower-cased (ASCII only) when made; SetName replaces it as given.
TEST(DataStream, NameIsLowerCasedAtConstruction) {
  HeldStream stream(StreamOf("x", u"Data\\Ab\u00C4.PNG"));
  EXPECT_EQ(u"data\\ab\u00C4.png", Orvex::Testing::Text(stream->GetName()));
  stream->SetName(u"New\\Name");
  EXPECT_EQ(u"New\\Name", Orvex::Testing::Text(stream->GetName()));
  EXPECT_EQ((Digest{1, 2, 3, 4}), stream->GetChecksum());
}

// ReadAll with decompression: compressed forms come out plain, data without
// the header come out unchanged, damaged forms fail.
TEST(DataStream, ReadAllDecompressesWhenAsked) {
  const std::string plain(5000, 'z');
  struct Case {
    std::string stored;
    bool decompress;
    bool ok;
    std::string expected;
  } cases[] = {
      {plain, true, true, plain},
      {"tiny", true, true, "tiny"},
      {"", true, true, ""},
      {Compressed(plain, kCompressZip), true, true, plain},
      {Compressed(plain, kCompress7z), true, true, plain},
      {Compressed(plain, kCompressZip), false, true, Compressed(plain, kCompressZip)},
      {Compressed(plain, kCompressZip).substr(0, 30), true, false, ""},
  };
  for (const Case& c : cases) {
    HeldStream stream(StreamOf(c.stored));
    NamedByteBuffer buffer;
    EXPECT_EQ(c.ok, bool(stream->ReadAll(buffer, c.decompress))) << c.stored.size();
    if (c.ok) {
      EXPECT_EQ(c.expected, Bytes(buffer));
    }
    EXPECT_EQ(c.stored.size() >= 20 && c.stored.compare(0, 4, "OVCD") == 0, bool(stream->IsCompressed()));
  }
}
