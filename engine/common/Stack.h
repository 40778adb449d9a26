#pragma once

#include <new>
#include <utility>

#include "engine/common/Assert.h"
#include "engine/common/ContainerStorage.h"
#include "engine/common/Types.h"

namespace Orvex {

// A last-in first-out stack of values; capacity runs 0, 16, 32, 64 ...
// Top and Pop on an empty stack are reported ("mLength > 0"); Top then
// answers a scratch value.
template <typename T>
class Stack {
 public:
  Stack() = default;
  Stack(const Stack&) = delete;
  Stack& operator=(const Stack&) = delete;
  ~Stack() {
    ContainerStorage::Destroy(mItems, mLength);
    ContainerStorage::Free(mItems);
  }

  // False when no memory was left.
  _bool Push(const T& value) {
    if (mLength == mCapacity) {
      T copy(value);  // value may live in this stack
      if (!Grow()) {
        return _false;
      }
      new (mItems + mLength) T(std::move(copy));
    } else {
      new (mItems + mLength) T(value);
    }
    ++mLength;
    return _true;
  }

  T& Top() {
    if (!OV_ASSERT(mLength > 0)) {
      return ContainerStorage::Fallback<T>();
    }
    return mItems[mLength - 1];
  }
  const T& Top() const { return const_cast<Stack*>(this)->Top(); }

  // Drops the top element; false (and reported) when empty.
  _bool Pop() {
    if (!OV_ASSERT(mLength > 0)) {
      return _false;
    }
    --mLength;
    mItems[mLength].~T();
    return _true;
  }

  _dword Length() const { return mLength; }
  _dword Capacity() const { return mCapacity; }
  _bool IsEmpty() const { return mLength == 0; }

 private:
  _bool Grow() {
    const _dword n = mCapacity == 0 ? 16 : mCapacity;
    if (n > 0xFFFFFFFFu - mCapacity) {
      return _false;
    }
    T* items = ContainerStorage::Allocate<T>(mCapacity + n);
    if (items == _null) {
      return _false;
    }
    ContainerStorage::Relocate(items, mItems, mLength);
    ContainerStorage::Free(mItems);
    mItems = items;
    mCapacity += n;
    return _true;
  }

  _dword mCapacity = 0;
  _dword mLength = 0;
  T* mItems = _null;
};

}  // namespace Orvex
