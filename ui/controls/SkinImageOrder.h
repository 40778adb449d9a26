#pragma once

// The order in which the skin preload decodes the program's pictures: those
// of the window that shows first, then those of windows that may show soon,
// each in the order they were named, then every other picture in the
// program's order. Each name comes out once.

#include <cstddef>
#include <deque>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/common/Types.h"

namespace Orvex {

enum class SkinImageTurn { kFirst, kSoon, kLater };

class SkinImageOrder {
 public:
  // A picture the program carries, in the program's order.
  void Add(const std::u16string& name);
  _bool Knows(const std::u16string& name) const { return mKnown.count(name) != 0; }
  _bool IsEmpty() const { return mAll.empty(); }

  // A name the windows named: it comes out before the later ones.
  void Want(const std::u16string& name, SkinImageTurn turn);
  // Taken elsewhere (decoded where it was needed): it does not come out.
  void Taken(const std::u16string& name) { mTaken.insert(name); }

  // The next name to decode; false once every name came out or was taken.
  _bool Next(std::u16string& name);

  void Clear();

 private:
  _bool TakeFrom(std::deque<std::u16string>& names, std::u16string& name);

  std::unordered_set<std::u16string> mKnown;
  std::unordered_set<std::u16string> mTaken;
  std::deque<std::u16string> mFirst;
  std::deque<std::u16string> mSoon;
  std::vector<std::u16string> mAll;
  size_t mNext = 0;
};

}  // namespace Orvex
