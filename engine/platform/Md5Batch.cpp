#include "engine/platform/Md5Batch.h"

#include "engine/platform/Md5Lanes.h"

namespace Orvex {

namespace {

// A message in a lane: where its next block starts and how many of its
// bytes are left.
struct LaneMessage {
  _dword mIndex;
  const _byte* mNext;
  _dword mLeft;
};

Digest LaneState(const Md5Lanes& lanes, _dword lane) {
  return {lanes.mWords[0][lane], lanes.mWords[1][lane], lanes.mWords[2][lane], lanes.mWords[3][lane]};
}

void SetLaneState(Md5Lanes& lanes, _dword lane, const Digest& state) {
  lanes.mWords[0][lane] = state.mA;
  lanes.mWords[1][lane] = state.mB;
  lanes.mWords[2][lane] = state.mC;
  lanes.mWords[3][lane] = state.mD;
}

// The rest of a message that went through the lanes: no padding when
// nothing is left (a non-zero multiple of 64, as Md5Stream does).
Digest FinishMessage(const Digest& state, const LaneMessage& message, _dword total) {
  if (message.mLeft == 0) return state;
  return Md5Stream(state, message.mNext, message.mLeft, total);
}

void HashInLanes(const void* const* data, const _dword* lengths, _dword count, Digest* out) {
  Md5Lanes lanes = {};  // unused lanes run on zeros
  LaneMessage lane[Md5Lanes::kLanes];
  _dword active = 0;
  _dword next = 0;
  for (;;) {
    // Free lanes take the next messages; one without a whole block is done
    // at once.
    while (active < Md5Lanes::kLanes && next < count) {
      const _dword i = next++;
      const _byte* bytes = static_cast<const _byte*>(data[i]);
      if (lengths[i] < 64) {
        out[i] = Md5Stream(bytes, lengths[i]);
        continue;
      }
      lane[active] = {i, bytes, lengths[i]};
      SetLaneState(lanes, active, kMd5InitialState);
      ++active;
    }
    if (active == 0) return;
    if (active == 1) {
      // A single message left: the scalar code is as fast as one lane.
      out[lane[0].mIndex] = FinishMessage(LaneState(lanes, 0), lane[0], lengths[lane[0].mIndex]);
      return;
    }

    // Every lane runs the blocks all messages still have; unused lanes
    // repeat the first one and their result is dropped.
    _dword blocks = lane[0].mLeft / 64;
    for (_dword j = 1; j < active; ++j) {
      if (lane[j].mLeft / 64 < blocks) blocks = lane[j].mLeft / 64;
    }
    const _byte* from[Md5Lanes::kLanes];
    for (_dword j = 0; j < Md5Lanes::kLanes; ++j) from[j] = lane[j < active ? j : 0].mNext;
    Md5LanesTransform(lanes, from, blocks);

    // Messages out of whole blocks finish alone; the last lane moves into
    // the gap.
    for (_dword j = 0; j < active;) {
      lane[j].mNext += size_t(blocks) * 64;
      lane[j].mLeft -= blocks * 64;
      if (lane[j].mLeft >= 64) {
        ++j;
        continue;
      }
      const _dword i = lane[j].mIndex;
      out[i] = FinishMessage(LaneState(lanes, j), lane[j], lengths[i]);
      --active;
      if (j != active) {
        lane[j] = lane[active];
        SetLaneState(lanes, j, LaneState(lanes, active));
      }
    }
  }
}

}  // namespace

_bool Md5BatchHasLanes() {
#if defined(__x86_64__) || defined(__i386__)
  static const _bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return _false;
#endif
}

void Md5StreamBatch(const void* const* data, const _dword* lengths, _dword count, Digest* out,
                    Md5BatchPath path) {
  if (count >= 2 && path == Md5BatchPath::kFastest && Md5BatchHasLanes()) {
    HashInLanes(data, lengths, count, out);
    return;
  }
  for (_dword i = 0; i < count; ++i) out[i] = Md5Stream(data[i], lengths[i]);
}

}  // namespace Orvex
