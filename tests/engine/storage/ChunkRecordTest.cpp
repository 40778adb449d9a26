/*
 * Checks how a ChunkRecord keeps track of which bytes of a requested range are still missing.
 * Request opens the range, Receive cuts each arriving piece out of it and reports only the parts
 * that are new, and the record is complete once no hole is left. The holes are a list of edges:
 * flag 0 opens a missing range and flag -1 closes it. The record's own mFlag counts requests, then
 * turns to -1 at completion.
 */
#include "engine/storage/ChunkRecord.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace Orvex {
namespace {

using Pieces = std::vector<std::pair<_dword, _dword>>;

std::vector<std::pair<_dword, _long>> Frags(const ChunkRecord& chunk) {
  std::vector<std::pair<_dword, _long>> out;
  for (_dword i = 0; i < chunk.mFrags.Count(); ++i) out.emplace_back(chunk.mFrags[i].mOffset, chunk.mFrags[i].mFlag);
  return out;
}

Pieces Receive(ChunkRecord& chunk, _dword start, _dword end) {
  Array<ChunkSpan> fresh;
  chunk.Receive(start, end, fresh);
  Pieces out;
  for (_dword i = 0; i < fresh.Count(); ++i) out.emplace_back(fresh[i].mStart, fresh[i].mEnd);
  return out;
}

TEST(ChunkRecordTest, RequestStartsTrackingOnceAndCountsEveryRequest) {
  ChunkRecord chunk;
  EXPECT_FALSE(chunk.IsTracked());
  chunk.Request(65536, 131072);
  chunk.Request(65536, 131072);
  EXPECT_EQ(chunk.mFlag, 2);
  EXPECT_EQ(Frags(chunk), (std::vector<std::pair<_dword, _long>>{{65536, 0}, {131072, -1}}));
  // A span of no bytes tracks nothing.
  ChunkRecord empty;
  empty.Request(0, 0);
  EXPECT_FALSE(empty.IsTracked());
}

TEST(ChunkRecordTest, OverlappingPiecesLeaveOneMissingRange) {
  ChunkRecord chunk;
  chunk.Request(0, 65536);
  EXPECT_EQ(Receive(chunk, 0, 100), (Pieces{{0, 100}}));
  // Bytes 50 to 100 came with the first piece, so only 100 to 150 is new and the hole now starts
  // at 150.
  EXPECT_EQ(Receive(chunk, 50, 150), (Pieces{{100, 150}}));
  EXPECT_EQ(Frags(chunk), (std::vector<std::pair<_dword, _long>>{{150, 0}, {65536, -1}}));
  EXPECT_EQ(chunk.mFlag, 1);
}

TEST(ChunkRecordTest, OutOfOrderPiecesCompleteTheChunk) {
  ChunkRecord chunk;
  chunk.Request(0, 30000);
  EXPECT_EQ(Receive(chunk, 10000, 20000), (Pieces{{10000, 20000}}));
  EXPECT_EQ(Frags(chunk), (std::vector<std::pair<_dword, _long>>{{0, 0}, {10000, -1}, {20000, 0}, {30000, -1}}));
  EXPECT_TRUE(chunk.IsMissing(0, 10000));
  // Ends are exclusive: byte 10000 already came, so a range that reaches one byte into it is not
  // wholly missing.
  EXPECT_FALSE(chunk.IsMissing(0, 10001));
  // One piece over both holes and the part that already came.
  EXPECT_EQ(Receive(chunk, 5000, 25000), (Pieces{{5000, 10000}, {20000, 25000}}));
  // The piece runs past the requested end and is cut at 30000.
  EXPECT_EQ(Receive(chunk, 25000, 40000), (Pieces{{25000, 30000}}));
  EXPECT_EQ(Receive(chunk, 0, 5000), (Pieces{{0, 5000}}));
  EXPECT_TRUE(chunk.IsComplete());
  EXPECT_EQ(chunk.mFlag, -1);
  EXPECT_FALSE(chunk.IsTracked());
  // Nothing more is taken once complete.
  EXPECT_EQ(Receive(chunk, 0, 100), Pieces());
}

TEST(ChunkRecordTest, UntrackedChunkTakesNothingAndForgetStartsOver) {
  ChunkRecord chunk;
  EXPECT_EQ(Receive(chunk, 0, 100), Pieces());
  chunk.Request(0, 1000);
  Receive(chunk, 0, 1000);
  chunk.Forget();
  EXPECT_EQ(chunk.mFlag, 0);
  EXPECT_FALSE(chunk.IsTracked());
  EXPECT_FALSE(chunk.IsComplete());
}

}  // namespace
}  // namespace Orvex
