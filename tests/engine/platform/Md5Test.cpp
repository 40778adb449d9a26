#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/platform/DataXor.h"
#include "engine/platform/DigestText.h"
#include "engine/platform/FileDigest.h"
#include "engine/platform/Md5.h"

using namespace Orvex;

namespace {

std::string Text(const Digest& digest) {
  const String text = DigestToText(digest);
  return std::string(text.Str(), text.Str() + text.Length());
}

// The usual RFC 1321 notation: the digest bytes in order, A first.
std::string RfcHex(const Digest& digest) {
  char out[33];
  const _dword words[4] = {digest.mA, digest.mB, digest.mC, digest.mD};
  for (int i = 0; i < 16; ++i) {
    std::snprintf(out + 2 * i, 3, "%02x", (words[i / 4] >> (8 * (i % 4))) & 0xFF);
  }
  return out;
}

std::vector<_byte> Pattern(size_t n) {
  std::vector<_byte> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<_byte>(i * 7 + 3);
  return v;
}

}  // namespace

TEST(Md5, OneShotMatchesRfc1321Suite) {
  const struct {
    const char* input;
    const char* digest;
  } kCases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(RfcHex(Md5OneShot(c.input, static_cast<_dword>(std::string(c.input).size()))), c.digest)
        << '"' << c.input << '"';
  }
}

// The digest text is written D, C, B, A: the RFC bytes in reverse order.
TEST(Md5, DigestTextOfEmptyAndAbcForBothForms) {
  EXPECT_EQ(Text(Md5OneShot("", 0)), "7e42f8ec980980e904b2008fd98c1dd4");
  EXPECT_EQ(Text(Md5Stream("", 0)), "7e42f8ec980980e904b2008fd98c1dd4");
  EXPECT_EQ(Text(Md5OneShot("abc", 3)), "727fe1287d3f96d6b04fd23c98500190");
  EXPECT_EQ(Text(Md5Stream("abc", 3)), "727fe1287d3f96d6b04fd23c98500190");
}

// The streaming digest's padding is part of stored formats. Expected texts
// come from an independent model of the padding rules.
TEST(Md5, StreamingPaddingQuirks) {
  const struct {
    _dword length;
    const char* text;
    bool sameAsOneShot;
  } kCases[] = {
      {55, "1bcb0d44118f3ffee58d19e174e5c052", true},
      {56, "08a37ad3c727e8db5fa2288d581ee330", false},  // length written over the 0x80
      {57, "512c8073bcb1fc25ab5cc336d25d801c", true},
      {64, "51b6ccc31637b0c1f5cf64c293b978e6", false},  // whole block: no padding at all
      {120, "f80975a2824a1eb0b7a04af363f8a274", false},
      {128, "64e70ccda7f849ae89c45454c2c8da3c", false},
  };
  for (const auto& c : kCases) {
    const std::vector<_byte> data = Pattern(c.length);
    const Digest stream = Md5Stream(data.data(), c.length);
    EXPECT_EQ(Text(stream), c.text) << c.length;
    EXPECT_EQ(stream == Md5OneShot(data.data(), c.length), c.sameAsOneShot) << c.length;
  }
}

// Pieces of whole blocks with the same total give the single call's result.
TEST(Md5, StreamingInPiecesEqualsOneCall) {
  for (_dword length : {65536u * 3, 65536u * 2 + 56, 200000u, 64u * 5 + 13}) {
    const std::vector<_byte> data = Pattern(length);
    Digest state = kMd5InitialState;
    for (_dword at = 0; at < length; at += 4096) {
      const _dword piece = std::min<_dword>(4096, length - at);
      state = Md5Stream(state, data.data() + at, piece, length);
    }
    EXPECT_EQ(state, Md5Stream(data.data(), length)) << length;
  }
}

TEST(DigestText, FromTextCutsGroupsFromTheEnd) {
  const struct {
    const char16_t* text;
    Digest digest;
  } kCases[] = {
      {u"1", {1, 0, 0, 0}},
      {u"", {0, 0, 0, 0}},
      {u"7e42f8ec980980e904b2008fd98c1dd4", {0xd98c1dd4, 0x04b2008f, 0x980980e9, 0x7e42f8ec}},
      {u"ABCDEF0123456789", {0x23456789, 0xABCDEF01, 0, 0}},
      {u"ffff0000000100000002", {2, 1, 0xffff, 0}},
      {u"12zz000000000003", {3, 0x12, 0, 0}},          // stops at the first non-digit
      {u"aa0000000b0000000c0000000d0000000e", {0xe, 0xd, 0xc, 0xb}},  // D is the 8 before C
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(DigestFromText(c.text), c.digest) << Text(c.digest);
  }
  const Digest d = Md5OneShot("abc", 3);
  EXPECT_EQ(DigestFromText(DigestToText(d).Str()), d);
}

TEST(DataXor, KeyedXorTouchesOnlyFirstHalfOfEachUnit) {
  const _dword key[4] = {0x44332211, 0x88776655, 0xCCBBAA99, 0x00FFEEDD};

  // Offset 6, four bytes: stream positions 6 and 7 stay, 8 and 9 take key word 1.
  _byte small[4] = {0xA0, 0xA1, 0xA2, 0xA3};
  KeyedXor(small, 4, key, 6);
  EXPECT_EQ(small[0], 0xA0);
  EXPECT_EQ(small[1], 0xA1);
  EXPECT_EQ(small[2], 0xA2 ^ 0x55);
  EXPECT_EQ(small[3], 0xA3 ^ 0x66);
  KeyedXor(small, 4, key, 6);
  EXPECT_EQ(small[2], 0xA2);
  EXPECT_EQ(small[3], 0xA3);

  // Against a byte-by-byte model, at odd offsets and split into pieces.
  std::mt19937 random(5);
  std::vector<_byte> plain(1000);
  for (auto& b : plain) b = static_cast<_byte>(random());
  for (_dword offset : {0u, 3u, 13u, 4094u}) {
    std::vector<_byte> data = plain;
    KeyedXor(data.data(), 600, key, offset);
    KeyedXor(data.data() + 600, 400, key, offset + 600);
    for (_dword i = 0; i < data.size(); ++i) {
      const _dword pos = offset + i;
      const _byte expect = (pos % 8) < 4 ? static_cast<_byte>(key[(pos / 8) % 4] >> (8 * (pos % 8))) : 0;
      ASSERT_EQ(data[i], plain[i] ^ expect) << "offset " << offset << " byte " << i;
    }
  }
}

TEST(DataXor, ByteXorUsesLowByteOnly) {
  _byte data[3] = {0x00, 0x0F, 0xFF};
  ByteXor(data, 3, 0x1234);
  EXPECT_EQ(data[0], 0x34);
  EXPECT_EQ(data[1], 0x3B);
  EXPECT_EQ(data[2], 0xCB);
}

// Real files across the 64 KiB chunk edges, against the streaming digest of
// the same bytes in one call.
TEST(FileDigest, ReadsRealFilesInChunks) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "orvex-md5-test";
  std::filesystem::create_directories(dir);
  for (size_t length : {size_t(0), size_t(56), size_t(64), size_t(65536), size_t(65536 * 2 + 57),
                        size_t(65536 + 56), size_t(300001)}) {
    const std::vector<_byte> data = Pattern(length);
    const std::filesystem::path file = dir / ("f" + std::to_string(length));
    {
      std::ofstream out(file, std::ios::binary);
      out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }
    EXPECT_EQ(FileDigest(file.u16string().c_str()), Md5Stream(data.data(), static_cast<_dword>(length)))
        << length;
  }
  EXPECT_EQ(Text(FileDigest((dir / "f0").u16string().c_str())), "7e42f8ec980980e904b2008fd98c1dd4");
  EXPECT_TRUE(FileDigest((dir / "missing").u16string().c_str()).IsZero());
  EXPECT_TRUE(FileDigest(dir.u16string().c_str()).IsZero());  // a directory has no contents to hash
  std::filesystem::remove_all(dir);
}
