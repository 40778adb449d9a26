/*
 * Checks decompression of a file on disk in place, for both compression methods. Each test puts a
 * file in a temporary directory, asks IsCompressedFile about it, runs DecompressFileInPlace and
 * compares the contents afterwards. Success covers files that needed no work, while a missing or
 * damaged file gives false. A file that was decompressed no longer counts as compressed, so a
 * second run would leave it alone.
 */
#include "engine/storage/CompressedFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/common/LogCapture.h"
#include "engine/platform/TestDirectory.h"
#include "engine/storage/Compression.h"

using namespace Orvex;
using Orvex::Testing::TestDirectory;

namespace {

// The pointer is good only while the string lives. A temporary path lasts to the end of the full
// expression, so use the result inside the call and don't store it.
const char16_t* P(const std::u16string& path) { return path.c_str(); }

std::string Compressed(const std::string& plain, CompressionMethod method) {
  CompressionOutput out;
  EXPECT_TRUE(CompressBuffer(plain.data(), _dword(plain.size()), method, out));
  return std::string(reinterpret_cast<const char*>(out.Data()), out.Size());
}

std::string Plain() {
  std::string plain;
  for (int i = 0; i < 20000; ++i) plain += "line " + std::to_string(i % 97) + "\n";
  return plain;
}

}  // namespace

TEST(CompressedFile, BothMethodsDecompressInPlace) {
  TestDirectory dir;
  const std::string plain = Plain();
  for (CompressionMethod method : {kCompressZip, kCompress7z}) {
    dir.Put("pack.bin", Compressed(plain, method));
    dir.MakeReadOnly("pack.bin");
    EXPECT_TRUE(IsCompressedFile(P(dir.Path("pack.bin"))));
    EXPECT_TRUE(DecompressFileInPlace(P(dir.Path("pack.bin"))));
    EXPECT_EQ(plain, dir.Get("pack.bin"));
    EXPECT_FALSE(IsCompressedFile(P(dir.Path("pack.bin"))));
    EXPECT_FALSE(dir.IsFile("pack.bin.tmp"));
  }
}

// Plain files are no work; short files are never compressed, whatever they start with.
TEST(CompressedFile, PlainAndShortFilesStayAsTheyAre) {
  TestDirectory dir;
  dir.Put("plain.txt", "just some text that is long enough");
  EXPECT_FALSE(IsCompressedFile(P(dir.Path("plain.txt"))));
  EXPECT_TRUE(DecompressFileInPlace(P(dir.Path("plain.txt"))));
  EXPECT_EQ("just some text that is long enough", dir.Get("plain.txt"));

  // One byte short of the 20-byte header, so the signature at its start must not count.
  const std::string header = Compressed(Plain(), kCompressZip).substr(0, 19);
  dir.Put("short.bin", header);
  EXPECT_FALSE(IsCompressedFile(P(dir.Path("short.bin"))));
  EXPECT_TRUE(DecompressFileInPlace(P(dir.Path("short.bin"))));
  EXPECT_EQ(header, dir.Get("short.bin"));

  EXPECT_FALSE(IsCompressedFile(P(dir.Path("missing.bin"))));
  EXPECT_FALSE(DecompressFileInPlace(P(dir.Path("missing.bin"))));
  EXPECT_FALSE(dir.IsFile("missing.bin"));
}

// A damaged file stays exactly as it was and leaves no temporary file behind.
TEST(CompressedFile, DamagedDataLosesNothing) {
  TestDirectory dir;
  for (CompressionMethod method : {kCompressZip, kCompress7z}) {
    const std::string full = Compressed(Plain(), method);
    // Half the file still holds the whole header, so it passes as compressed and the failure comes
    // from the data that ends early.
    const std::string cut = full.substr(0, full.size() / 2);
    dir.Put("cut.bin", cut);
    EXPECT_TRUE(IsCompressedFile(P(dir.Path("cut.bin"))));
    // A new capture for each method keeps the expected count at 1.
    Testing::LogCapture log;
    EXPECT_FALSE(DecompressFileInPlace(P(dir.Path("cut.bin"))));
    EXPECT_EQ(1u, log.trace.Count(method == kCompressZip ? u"[OV] Decompress(Zip) Error Code : "
                                                         : u"[OV] Decompress(7z) Error Code : "));
    EXPECT_EQ(cut, dir.Get("cut.bin"));
    EXPECT_FALSE(dir.IsFile("cut.bin.tmp"));
  }
}
