/*
 * Drives single DownloadRes objects by hand, with no network and no check queue, and looks at what
 * each step answers, logs and leaves in a temporary folder. Write takes a piece and, when it
 * completes the resource, checks and stores it in the same call; Collect and Finish do this in two
 * steps, and Reset settles a resource of length zero. The fixture's store leads to a manager
 * writing into the folder, so directory and fixture are made before the resource.
 */
#include "engine/storage/DownloadRes.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/common/KeptBlocks.h"
#include "engine/common/LogCapture.h"
#include "engine/common/NamedByteBuffer.h"
#include "engine/platform/TestDirectory.h"
#include "engine/storage/DownloadStoreFixture.h"
#include "engine/storage/ResourceManager.h"

namespace Orvex {
namespace {

using Testing::StoreFixture;
using Testing::TestDirectory;

Digest Md5Of(const std::string& bytes) { return Md5Stream(bytes.data(), _dword(bytes.size())); }

TEST(DownloadResTest, PiecesInAnyOrderAreCheckedAndStored) {
  TestDirectory dir;
  StoreFixture fixture(dir);
  const std::string bytes = "0123456789abcdefghij";
  DownloadRes res(&fixture.store, u"piece.bin", u"piece.bin", _false, 20, 100, Md5Of(bytes));
  // The back half comes first: 10 of 20 bytes are present, so the resource is still collecting and
  // no partial file may show on disk.
  EXPECT_EQ(res.Write(bytes.data() + 10, 10, 10), DownloadRes::kCollecting);
  EXPECT_FALSE(dir.IsFile("piece.bin"));
  // This piece closes the gap from 0 to 10, so the digest is taken over the bytes in offset order,
  // not in order of arrival.
  EXPECT_EQ(res.Write(bytes.data(), 10, 0), DownloadRes::kFinished);
  EXPECT_TRUE(res.IsFinished());
  EXPECT_EQ(dir.Get("piece.bin"), bytes);
  EXPECT_EQ(res.mBytes.Size(), 0u);
}

TEST(DownloadResTest, BadChecksumStartsOverAndIsGivenUpAfterThreeTries) {
  TestDirectory dir;
  StoreFixture fixture(dir);
  Testing::LogCapture log;
  const std::string good = "the right bytes";
  const std::string bad = "the wrong bytes";
  DownloadRes res(&fixture.store, u"file.bin", u"file.bin", _false, _long(good.size()), 0, Md5Of(good));
  // Both texts are 15 bytes long, so the length is satisfied and only the digest can tell them
  // apart.
  EXPECT_EQ(res.Write(bad.data(), _dword(bad.size()), 0), DownloadRes::kChecksumFailed);
  // The count is back at zero, which lets the same range be written again for the next try.
  EXPECT_EQ(res.mFinished, 0u);
  EXPECT_FALSE(res.IsDone());
  EXPECT_EQ(log.trace.Count(u"[DL] Bad checksum : file.bin - "), 1u);
  EXPECT_EQ(res.Write(bad.data(), _dword(bad.size()), 0), DownloadRes::kChecksumFailed);
  EXPECT_EQ(res.Write(bad.data(), _dword(bad.size()), 0), DownloadRes::kGivenUp);
  EXPECT_TRUE(res.IsFailed());
  EXPECT_TRUE(res.IsDone());
  EXPECT_EQ(log.trace.Count(u"[DL] Resource failed : file.bin"), 1u);
  // Nothing more is taken, nothing stored.
  EXPECT_EQ(res.Write(good.data(), _dword(good.size()), 0), DownloadRes::kGivenUp);
  EXPECT_FALSE(dir.IsFile("file.bin"));
}

TEST(DownloadResTest, EmptyResourceWithWrongChecksumFailsOnceInsteadOfLooping) {
  TestDirectory dir;
  StoreFixture fixture(dir);
  Testing::LogCapture log;
  DownloadRes res(&fixture.store, u"empty.bin", u"empty.bin", _false, 0, 0, Md5Of("not empty"));
  // No piece will ever arrive for a length of zero, so Reset itself runs the check. Another try
  // would see the same zero bytes, hence the first mismatch is final.
  EXPECT_EQ(res.Reset(), DownloadRes::kGivenUp);
  EXPECT_TRUE(res.IsFailed());
  // A resource already given up is not checked again: the counts below stay at one after this
  // second call.
  EXPECT_EQ(res.Reset(), DownloadRes::kCollecting);
  EXPECT_EQ(log.trace.Count(u"[DL] Bad checksum : empty.bin"), 1u);
  EXPECT_EQ(log.trace.Count(u"[DL] Resource failed : empty.bin"), 1u);
  // An empty resource with the right checksum is stored empty.
  DownloadRes right(&fixture.store, u"zero.bin", u"zero.bin", _false, 0, 0, Md5Of(""));
  EXPECT_EQ(right.Reset(), DownloadRes::kFinished);
  EXPECT_TRUE(dir.IsFile("zero.bin"));
}

// Bytes that found no memory are lost: no empty file is stored as the
// resource, it starts over.
TEST(DownloadResTest, CollectedBytesWithoutMemoryAreNoStoredResource) {
  TestDirectory dir;
  StoreFixture fixture(dir);
  Testing::LogCapture log;
  DownloadRes res(&fixture.store, u"lost.bin", u"lost.bin", _false, 10, 0, kZeroDigest);
  const std::string bytes = "0123456789";
  EXPECT_EQ(res.Collect(bytes.data(), 6, 0), DownloadRes::kCollecting);
  // As when the block for the bytes could not be made.
  KeptBlocks::Release(nullptr, res.mBytes);
  // The flag has to outlast the next Collect: 6 + 4 reaches the full 10 and reports arrival,
  // though the first six bytes are gone. Finish must then refuse to store.
  res.mLost = _true;
  EXPECT_EQ(res.Collect(bytes.data() + 6, 4, 6), DownloadRes::kArrived);
  EXPECT_EQ(res.Finish(), DownloadRes::kChecksumFailed);
  EXPECT_EQ(res.mFinished, 0u);
  EXPECT_FALSE(dir.IsFile("lost.bin"));
  EXPECT_EQ(log.error.Count(u"[DL] No memory for resource : lost.bin"), 1u);
}

TEST(DownloadResTest, WebResourceTakesItsLengthFromTheBytes) {
  TestDirectory dir;
  StoreFixture fixture(dir);
  DownloadRes res(&fixture.store, u"http://example.invalid/a.txt", u"http://example.invalid/a.txt", _true, 999, -1,
                  kZeroDigest);
  // The 999 passed in is ignored for a web resource; -1 stands until the bytes tell the length.
  EXPECT_EQ(res.mLength, -1);
  EXPECT_EQ(res.Write("hello", 5, 0), DownloadRes::kFinished);
  EXPECT_EQ(res.mLength, 5);
  NamedByteBuffer stored;
  ASSERT_TRUE(fixture.manager->LoadResource(u"http://example.invalid/a.txt", stored, _false));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored.Data()), stored.Size()), "hello");
}

TEST(DownloadResTest, FailedStoreIsReportedAndGivesTheResourceUp) {
  TestDirectory dir;
  StoreFixture fixture(dir);
  Testing::LogCapture log;
  // A folder where the file should go: the write cannot happen.
  dir.Put("taken.bin/x", "x");
  // The digest matches, so the store alone causes the failure, and it is final at once instead of
  // using up three tries.
  DownloadRes res(&fixture.store, u"taken.bin", u"taken.bin", _false, 3, 0, Md5Of("abc"));
  EXPECT_EQ(res.Write("abc", 3, 0), DownloadRes::kGivenUp);
  EXPECT_EQ(log.trace.Count(u"[DL] Resource failed : taken.bin (cannot store)"), 1u);
}

}  // namespace
}  // namespace Orvex
