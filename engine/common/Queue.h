#pragma once

#include <new>
#include <utility>

#include "engine/common/Assert.h"
#include "engine/common/ContainerStorage.h"
#include "engine/common/Types.h"

namespace Orvex {

// A first-in first-out ring of values.
//
// The ring has capacity + 1 slots: one always stays empty, so that a full
// ring (back just behind mFront) is told apart from an empty one (back ==
// mFront). A full ring grows by its capacity (starting at 16), copying the
// elements in order to the start of the new ring. Front on an empty queue
// is reported ("IsIndexValid( mFront )") and answers a scratch value.
template <typename T>
class Queue {
 public:
  Queue() = default;
  Queue(const Queue&) = delete;
  Queue& operator=(const Queue&) = delete;
  ~Queue() {
    Clear();
    ContainerStorage::Free(mItems);
  }

  // Appends value at the back; false when no memory was left.
  _bool Enqueue(const T& value) {
    if (mCount == mCapacity) {
      T copy(value);  // value may live in this queue
      if (!Grow(mCapacity)) {
        return _false;
      }
      return Store(std::move(copy));
    }
    return Store(value);
  }

  T& Front() {
    if (!OV_ASSERT_TEXT(IsIndexValid(mFront), u"IsIndexValid( mFront )")) {
      return ContainerStorage::Fallback<T>();
    }
    return mItems[mFront];
  }
  const T& Front() const { return const_cast<Queue*>(this)->Front(); }

  // Drops the front element (read it with Front first); false when empty.
  _bool Dequeue() {
    if (mCount == 0) {
      return _false;
    }
    mItems[mFront].~T();
    mFront = (mFront + 1) % (mCapacity + 1);
    --mCount;
    return _true;
  }

  // Whether slot index holds a live element.
  _bool IsIndexValid(_dword index) const {
    if (mBack < mFront) {
      return index < mBack || (mFront <= index && index <= mCapacity);
    }
    return mFront <= index && index < mBack;
  }

  // Adds n places (n = 0 counts as 16); the elements move to the start of
  // the new ring in order. False without memory.
  _bool Grow(_dword n = 0) {
    if (n == 0) {
      n = 16;
    }
    if (n > 0xFFFFFFFEu - mCapacity) {
      return _false;
    }
    T* items = ContainerStorage::Allocate<T>(mCapacity + n + 1);
    if (items == _null) {
      return _false;
    }
    const _dword slots = mCapacity + 1;
    const _dword first = mFront + mCount <= slots ? mCount : slots - mFront;
    if (mItems != _null) {
      ContainerStorage::Relocate(items, mItems + mFront, first);
      ContainerStorage::Relocate(items + first, mItems, mCount - first);
    }
    ContainerStorage::Free(mItems);
    mItems = items;
    mCapacity += n;
    mFront = 0;
    mBack = mCount;
    return _true;
  }

  // Drops every element; the ring keeps its capacity.
  void Clear() {
    while (Dequeue()) {
    }
    mFront = 0;
    mBack = 0;
  }

  _dword Count() const { return mCount; }
  _dword Capacity() const { return mCapacity; }
  _bool IsEmpty() const { return mCount == 0; }

 private:
  template <typename U>
  _bool Store(U&& value) {
    new (mItems + mBack) T(std::forward<U>(value));
    mBack = (mBack + 1) % (mCapacity + 1);
    ++mCount;
    return _true;
  }

  _dword mCapacity = 0;
  _dword mCount = 0;
  _dword mFront = 0;
  _dword mBack = 0;
  T* mItems = _null;
};

}  // namespace Orvex
