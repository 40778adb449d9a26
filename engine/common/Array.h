#pragma once

#include <new>
#include <type_traits>
#include <utility>

#include "engine/common/Assert.h"
#include "engine/common/ContainerStorage.h"
#include "engine/common/Types.h"

namespace Orvex {

// A growable array of values in one heap block.
//
// Growth: Add on a full array grows by the current capacity, starting at
// 16 (0, 16, 32, 64 ...). Elements are values: a copy of the array copies
// them. Searches compare with operator==. An access outside [0, Count())
// is reported ("IsIndexValid( index )") and answers a scratch value outside
// the array.
template <typename T>
class Array {
 public:
  static constexpr _dword kNoIndex = 0xFFFFFFFFu;

  Array() = default;
  // Allocates the source's capacity and copies its elements.
  Array(const Array& other) { CopyFrom(other); }
  Array(Array&& other) noexcept
      : mCapacity(other.mCapacity), mCount(other.mCount), mItems(other.mItems) {
    other.mCapacity = 0;
    other.mCount = 0;
    other.mItems = _null;
  }
  ~Array() { Clear(_true); }

  Array& operator=(const Array& other) {
    if (this != &other) {
      Clear(_true);
      CopyFrom(other);
    }
    return *this;
  }
  Array& operator=(Array&& other) noexcept {
    if (this != &other) {
      Clear(_true);
      std::swap(mCapacity, other.mCapacity);
      std::swap(mCount, other.mCount);
      std::swap(mItems, other.mItems);
    }
    return *this;
  }

  // Appends value; returns its index (kNoIndex when no memory was left).
  _dword Add(const T& value) {
    if (mCount == mCapacity) {
      return AddGrowing(value);
    }
    new (mItems + mCount) T(value);
    return mCount++;
  }

  // Inserts value before index: index = Count() appends; index > Count()
  // does nothing (false).
  _bool Insert(const T& value, _dword index) {
    if (index == mCount) {
      return Add(value) != kNoIndex;
    }
    if (index > mCount) {
      return _false;
    }
    T copy(value);  // value may live in this array
    if (mCount == mCapacity && !Grow(mCapacity)) {
      return _false;
    }
    if constexpr (std::is_trivially_copyable_v<T>) {
      std::memmove(static_cast<void*>(mItems + index + 1), static_cast<const void*>(mItems + index),
                   (mCount - index) * sizeof(T));
      new (mItems + index) T(std::move(copy));
    } else {
      new (mItems + mCount) T(std::move(mItems[mCount - 1]));
      for (_dword i = mCount - 1; i > index; --i) {
        mItems[i] = std::move(mItems[i - 1]);
      }
      mItems[index] = std::move(copy);
    }
    ++mCount;
    return _true;
  }

  // Removes the element at index, moving the tail left; false when index
  // >= Count().
  _bool RemoveAt(_dword index) {
    if (index >= mCount) {
      return _false;
    }
    for (_dword i = index; i + 1 < mCount; ++i) {
      mItems[i] = std::move(mItems[i + 1]);
    }
    --mCount;
    mItems[mCount].~T();
    return _true;
  }

  // Removes the first element equal to value.
  _bool Remove(const T& value) {
    const _long index = IndexOf(value);
    return index >= 0 && RemoveAt(_dword(index));
  }

  // Index of the first element equal to value, or -1.
  _long IndexOf(const T& value) const {
    for (_dword i = 0; i < mCount; ++i) {
      if (mItems[i] == value) {
        return _long(i);
      }
    }
    return -1;
  }

  // Destroys the elements; with freeStorage the block is released too and
  // the capacity becomes 0.
  void Clear(_bool freeStorage = _false) {
    ContainerStorage::Destroy(mItems, mCount);
    mCount = 0;
    if (freeStorage) {
      ContainerStorage::Free(mItems);
      mItems = _null;
      mCapacity = 0;
    }
  }

  // Adds n slots of capacity (n = 0 counts as 16); false without memory.
  _bool Grow(_dword n = 0) {
    if (n == 0) {
      n = 16;
    }
    if (n > 0xFFFFFFFFu - mCapacity) {
      return _false;
    }
    T* items = ContainerStorage::Allocate<T>(mCapacity + n);
    if (items == _null) {
      return _false;
    }
    ContainerStorage::Relocate(items, mItems, mCount);
    ContainerStorage::Free(mItems);
    mItems = items;
    mCapacity += n;
    return _true;
  }

  _bool IsIndexValid(_dword index) const { return index < mCount; }

  T& operator[](_dword index) {
    if (!OV_ASSERT_TEXT(index < mCount, u"IsIndexValid( index )")) {
      return ContainerStorage::Fallback<T>();
    }
    return mItems[index];
  }
  const T& operator[](_dword index) const {
    if (!OV_ASSERT_TEXT(index < mCount, u"IsIndexValid( index )")) {
      return ContainerStorage::Fallback<T>();
    }
    return mItems[index];
  }

  _dword Count() const { return mCount; }
  _dword Capacity() const { return mCapacity; }
  _bool IsEmpty() const { return mCount == 0; }

  T* begin() { return mItems; }
  T* end() { return mItems + mCount; }
  const T* begin() const { return mItems; }
  const T* end() const { return mItems + mCount; }

 private:
  void CopyFrom(const Array& other) {
    if (other.mCapacity == 0) {
      return;
    }
    mItems = ContainerStorage::Allocate<T>(other.mCapacity);
    if (mItems == _null) {
      return;
    }
    mCapacity = other.mCapacity;
    for (_dword i = 0; i < other.mCount; ++i) {
      new (mItems + i) T(other.mItems[i]);
    }
    mCount = other.mCount;
  }

  _dword AddGrowing(const T& value) {
    T copy(value);  // value may live in this array
    if (!Grow(mCapacity)) {
      return kNoIndex;
    }
    new (mItems + mCount) T(std::move(copy));
    return mCount++;
  }

  _dword mCapacity = 0;
  _dword mCount = 0;
  T* mItems = _null;
};

}  // namespace Orvex
