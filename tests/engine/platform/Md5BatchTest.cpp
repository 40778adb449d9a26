#include "engine/platform/Md5Batch.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/platform/Md5.h"

using namespace Orvex;

namespace {

// Lengths around every padding case of the streaming digest, and long ones
// that keep a lane busy while shorter neighbours come and go.
const _dword kLengths[] = {0,   1,   55,  56,   57,     63,     64,     65,
                           119, 120, 127, 128, 129, 4096, 262144, 262144 + 4093};
constexpr _dword kLengthCount = sizeof(kLengths) / sizeof(kLengths[0]);

// Messages in allocations of their own, each starting at an odd offset (so
// that reads past a message's end show under the sanitizers) with contents
// of their own (so that swapped lanes show).
class Messages {
 public:
  explicit Messages(const std::vector<_dword>& lengths) : mLengths(lengths) {
    std::mt19937 random(_dword(lengths.size()) * 7919u + 1);
    for (std::size_t i = 0; i < lengths.size(); ++i) {
      const std::size_t offset = 1 + i % 7;
      mBuffers.emplace_back(offset + lengths[i]);
      for (_byte& b : mBuffers.back()) b = _byte(random());
      mData.push_back(mBuffers.back().data() + offset);
    }
  }
  _dword Count() const { return _dword(mLengths.size()); }

  // Each message's Md5Stream against the batch's result on the given path.
  void ExpectBatchMatches(Md5BatchPath path) const {
    std::vector<Digest> out(mLengths.size(), kZeroDigest);
    Md5StreamBatch(mData.data(), mLengths.data(), Count(), out.data(), path);
    for (std::size_t i = 0; i < mLengths.size(); ++i) {
      EXPECT_EQ(out[i], Md5Stream(mData[i], mLengths[i]))
          << "message " << i << " of " << Count() << ", " << mLengths[i] << " bytes";
    }
  }

 private:
  std::vector<_dword> mLengths;
  std::vector<std::vector<_byte>> mBuffers;
  std::vector<const void*> mData;
};

const Md5BatchPath kPaths[] = {Md5BatchPath::kFastest, Md5BatchPath::kScalar};

}  // namespace

// Batches of 1 to 9 messages of mixed lengths: every digest is Md5Stream's,
// whatever its neighbours' lengths, on both paths.
TEST(Md5Batch, MixedLengthsMatchTheStreamingDigest) {
  for (_dword count = 1; count <= 9; ++count) {
    for (_dword start = 0; start < kLengthCount; start += 3) {
      std::vector<_dword> lengths;
      for (_dword i = 0; i < count; ++i) lengths.push_back(kLengths[(start + i * 5) % kLengthCount]);
      const Messages messages(lengths);
      for (Md5BatchPath path : kPaths) {
        SCOPED_TRACE(::testing::Message() << "count " << count << ", start " << start << ", "
                                          << (path == Md5BatchPath::kScalar ? "scalar" : "fastest"));
        messages.ExpectBatchMatches(path);
      }
    }
  }
}

// More messages than lanes, finishing at scattered times: lanes are
// refilled and closed up while the others go on.
TEST(Md5Batch, LanesRefillAcrossManyMessages) {
  std::mt19937 random(12345);
  std::vector<_dword> lengths;
  for (int i = 0; i < 40; ++i) lengths.push_back(random() % 20000);
  lengths[3] = 0;
  lengths[17] = 64 * 100;
  lengths[18] = 64 * 100;
  lengths[30] = 56;
  const Messages messages(lengths);
  for (Md5BatchPath path : kPaths) {
    SCOPED_TRACE(path == Md5BatchPath::kScalar ? "scalar" : "fastest");
    messages.ExpectBatchMatches(path);
  }
}

// Equal lengths: every lane finishes on the same block.
TEST(Md5Batch, EqualLengthsFinishTogether) {
  for (_dword length : {64u, 65u, 120u, 4096u}) {
    SCOPED_TRACE(length);
    Messages(std::vector<_dword>(8, length)).ExpectBatchMatches(Md5BatchPath::kFastest);
    Messages(std::vector<_dword>(9, length)).ExpectBatchMatches(Md5BatchPath::kFastest);
  }
}
