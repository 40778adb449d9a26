/*
 * Checks how a chunk list is built, written and read back. Bytes go in through Append, Finish
 * closes the last chunk, and Encode gives the file form that Load takes. Lists are compared
 * through their encoded bytes, and the refusal cases are made by patching one good encoding.
 */
#include "engine/storage/ChunkList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/common/LogCapture.h"
#include "engine/storage/ChunkRecord.h"
#include "engine/storage/DownloadTestSupport.h"

namespace Orvex {
namespace {

// A failed Encode is reported with EXPECT because gtest's ASSERT macros cannot be used in a
// function that returns a value.
std::string Encoded(const ChunkList& list) {
  ByteBuffer out;
  EXPECT_TRUE(list.Encode(out));
  return std::string(reinterpret_cast<const char*>(out.Data()), out.Size());
}

// Each chunk's digest, whatever pieces the bytes come in; the file form
// reads back as the same list.
TEST(ChunkListTest, DigestsOfEveryChunkAndTheirFile) {
  const std::vector<std::uint8_t> bytes = Testing::Expected(3 * _CHUNK_SIZE + 1000, 1701);
  ChunkList whole;
  whole.Append(bytes.data(), _dword(bytes.size()));
  whole.Finish();
  // Three full chunks and the 1000 bytes left over make four; the last digest covers just those
  // 1000 bytes, without padding.
  ASSERT_EQ(whole.Count(), 4u);
  EXPECT_EQ(whole.PackageLength(), bytes.size());
  EXPECT_EQ(whole.At(1), Md5Stream(bytes.data() + _CHUNK_SIZE, _CHUNK_SIZE));
  EXPECT_EQ(whole.At(3), Md5Stream(bytes.data() + 3 * _CHUNK_SIZE, 1000));
  ChunkList pieces;
  // The last piece is cut to what remains, so the read stays inside the vector.
  for (std::size_t at = 0; at < bytes.size(); at += 7777) {
    pieces.Append(bytes.data() + at, _dword(std::min<std::size_t>(7777, bytes.size() - at)));
  }
  pieces.Finish();
  EXPECT_EQ(Encoded(pieces), Encoded(whole));
  const std::string file = Encoded(whole);
  EXPECT_EQ(file.size(), ChunkList::kHeaderSize + 4 * 16);
  ChunkList read;
  ASSERT_TRUE(read.Load(reinterpret_cast<const _byte*>(file.data()), _dword(file.size())));
  EXPECT_EQ(Encoded(read), file);
}

// Anything but a whole list of this version is refused with a line, and
// leaves the list empty.
TEST(ChunkListTest, DamagedListsAreRefused) {
  const std::vector<std::uint8_t> bytes = Testing::Expected(2 * _CHUNK_SIZE, 1702);
  ChunkList list;
  list.Append(bytes.data(), _dword(bytes.size()));
  list.Finish();
  const std::string good = Encoded(list);
  // Overwrites four bytes at an offset, lowest byte first: 4096 becomes 00 10 00 00.
  auto word = [](std::string s, std::size_t at, std::uint32_t v) {
    const char bytes[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    return s.replace(at, 4, bytes, 4);
  };
  struct Case {
    const char* what;
    std::string file;
    const char16_t* line;
  };
  // The patched words are version at 4, chunk size at 8, package length at 12 and count at 16. A
  // count of 3 disagrees with the two digests present.
  for (const Case& c : {Case{"magic", "XCKL" + good.substr(4), u"no chunk list"},
                        Case{"short", good.substr(0, 12), u"no chunk list"},
                        Case{"version", word(good, 4, 2), u"another version"},
                        Case{"chunk size", word(good, 8, 4096), u"bad header"},
                        Case{"count", word(good, 16, 3), u"bad size"},
                        Case{"length", word(good, 12, 3 * _CHUNK_SIZE), u"bad size"},
                        Case{"huge count", word(word(good, 12, 0x7FFFFFFFu), 16, 32768), u"bad size"},
                        Case{"cut", good.substr(0, good.size() - 1), u"bad size"}}) {
    SCOPED_TRACE(c.what);
    Testing::LogCapture log;
    ChunkList read;
    // Loading the good list first makes the zero count below prove that a refusal drops earlier
    // contents.
    ASSERT_TRUE(read.Load(reinterpret_cast<const _byte*>(good.data()), _dword(good.size())));
    EXPECT_FALSE(read.Load(reinterpret_cast<const _byte*>(c.file.data()), _dword(c.file.size())));
    EXPECT_EQ(read.Count(), 0u);
    EXPECT_EQ(log.error.Count(std::u16string(u"[DL] Chunk list refused : ") + c.line), 1u);
  }
}

}  // namespace
}  // namespace Orvex
