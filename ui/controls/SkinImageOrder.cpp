/*
 * Gives out known names from two queues, then from the full list. The queues and the list share
 * mTaken, so a name taken early stays where it is and is skipped when reached.
 */
#include "ui/controls/SkinImageOrder.h"

namespace Orvex {

void SkinImageOrder::Add(const std::u16string& name) {
  if (mKnown.insert(name).second) mAll.push_back(name);
}

void SkinImageOrder::Want(const std::u16string& name, SkinImageTurn turn) {
  if (!Knows(name) || mTaken.count(name) != 0) return;
  // kLater queues nothing; such a name waits for its place in mAll.
  if (turn == SkinImageTurn::kFirst) mFirst.push_back(name);
  if (turn == SkinImageTurn::kSoon) mSoon.push_back(name);
}

_bool SkinImageOrder::TakeFrom(std::deque<std::u16string>& names, std::u16string& name) {
  while (!names.empty()) {
    std::u16string next = std::move(names.front());
    names.pop_front();
    if (mTaken.insert(next).second) {
      name = std::move(next);
      return _true;
    }
  }
  return _false;
}

// With A, B, C added and C wanted soon, the calls give C, A, B, then false.
_bool SkinImageOrder::Next(std::u16string& name) {
  if (TakeFrom(mFirst, name) || TakeFrom(mSoon, name)) return _true;
  for (; mNext < mAll.size(); ++mNext) {
    if (mTaken.insert(mAll[mNext]).second) {
      name = mAll[mNext++];
      return _true;
    }
  }
  return _false;
}

void SkinImageOrder::Clear() {
  mKnown.clear();
  mTaken.clear();
  mFirst.clear();
  mSoon.clear();
  mAll.clear();
  mNext = 0;
}

}  // namespace Orvex
