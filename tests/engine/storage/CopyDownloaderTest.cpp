/*
 * Checks a CopyDownloader over its two kinds of local source. A single file serves byte ranges,
 * shifted by the base offset after the "?" in its path; a folder serves whole files by name. The
 * owner and data callback are set before Download, which hands the bytes to Delivery for
 * comparison.
 */
#include "engine/storage/CopyDownloader.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/TestDirectory.h"
#include "engine/storage/StorageTestSupport.h"

namespace Orvex {
namespace {

struct Delivery {
  std::string bytes;
  _dword offset = 0;
  // The user pointer must be the Delivery given to SetOwner. Each call replaces the bytes of the
  // last one.
  static void Take(IDownloader*, const DownloadRequest&, const void* data, _dword length, _dword offset, void* user) {
    Delivery& self = *static_cast<Delivery*>(user);
    self.offset = offset;
    self.bytes.assign(static_cast<const char*>(data), length);
  }
};

// The i / 251 term keeps the bytes from repeating every 256, which would hide a read at the wrong
// place: position 1000 holds 91, position 66536 holds 97.
std::string Pattern(std::size_t n) {
  std::string bytes(n, '\0');
  for (std::size_t i = 0; i < n; ++i) bytes[i] = char((i * 7 + i / 251) & 0xFF);
  return bytes;
}

TEST(CopyDownloaderTest, FileWithBaseOffsetReadsPastThePrefix) {
  Testing::TestDirectory dir;
  const std::string file = Pattern(300000);
  dir.Put("pack.bin", file);
  CopyDownloader downloader(nullptr, (dir.Path("pack.bin") + u"?1000").c_str(), 0);
  ASSERT_TRUE(downloader.ServesRanges());
  Delivery delivery;
  downloader.SetOwner(&delivery);
  downloader.SetDataCallback(Delivery::Take);
  DownloadRequest request;
  request.mStart = 65536;
  request.mEnd = 131072;
  ASSERT_TRUE(downloader.Download(request));
  EXPECT_EQ(delivery.offset, 65536u);
  EXPECT_EQ(delivery.bytes, file.substr(1000 + 65536, 65536));
  // Past the end of the file, and a request without a range, fail.
  request.mStart = 290000;
  // With the base offset the range is 291000 to 301000, but the file ends at 300000; a partly
  // covered range fails as a whole.
  request.mEnd = 300000;
  EXPECT_FALSE(downloader.Download(request));
  DownloadRequest whole;
  whole.mName = u"a.bin";
  EXPECT_FALSE(downloader.Download(whole));
}

TEST(CopyDownloaderTest, FolderServesWholeFilesByName) {
  Testing::TestDirectory dir;
  dir.Put("src/sub/a.bin", "alpha");
  CopyDownloader downloader(nullptr, dir.Path("src").c_str(), 0);
  EXPECT_FALSE(downloader.ServesRanges());
  EXPECT_TRUE(downloader.IsFolder());
  Delivery delivery;
  downloader.SetOwner(&delivery);
  downloader.SetDataCallback(Delivery::Take);
  DownloadRequest request;
  request.mName = u"sub\\a.bin";
  ASSERT_TRUE(downloader.Download(request));
  EXPECT_EQ(delivery.bytes, "alpha");
  request.mName = u"sub\\missing.bin";
  EXPECT_FALSE(downloader.Download(request));
  // Neither file nor folder: no source at all.
  CopyDownloader nothing(nullptr, dir.Path("nowhere").c_str(), 1);
  EXPECT_TRUE(nothing.GetName().IsEmpty());
}

}  // namespace
}  // namespace Orvex
