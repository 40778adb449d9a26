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
  Array(Array&& other) noexcept : mItems(other.mItems), mEnd(other.mEnd), mLimit(other.mLimit) {
    other.mItems = other.mEnd = other.mLimit = _null;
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
      std::swap(mItems, other.mItems);
      std::swap(mEnd, other.mEnd);
      std::swap(mLimit, other.mLimit);
    }
    return *this;
  }

  // Appends value; returns its index (kNoIndex when no memory was left).
  _dword Add(const T& value) {
    if (mEnd == mLimit) {
      return AddGrowing(value);
    }
    new (mEnd) T(value);
    return _dword(mEnd++ - mItems);
  }

  // Inserts value before index: index = Count() appends; index > Count()
  // does nothing (false).
  _bool Insert(const T& value, _dword index) {
    const _dword count = Count();
    if (index == count) {
      return Add(value) != kNoIndex;
    }
    if (index > count) {
      return _false;
    }
    T copy(value);  // value may live in this array
    if (mEnd == mLimit && !Grow(Capacity())) {
      return _false;
    }
    if constexpr (std::is_trivially_copyable_v<T>) {
      std::memmove(static_cast<void*>(mItems + index + 1), static_cast<const void*>(mItems + index),
                   (count - index) * sizeof(T));
      new (mItems + index) T(std::move(copy));
    } else {
      new (mItems + count) T(std::move(mItems[count - 1]));
      for (_dword i = count - 1; i > index; --i) {
        mItems[i] = std::move(mItems[i - 1]);
      }
      mItems[index] = std::move(copy);
    }
    ++mEnd;
    return _true;
  }

  // Removes the element at index, moving the tail left; false when index
  // >= Count().
  _bool RemoveAt(_dword index) {
    const _dword count = Count();
    if (index >= count) {
      return _false;
    }
    for (_dword i = index; i + 1 < count; ++i) {
      mItems[i] = std::move(mItems[i + 1]);
    }
    --mEnd;
    mEnd->~T();
    return _true;
  }

  // Removes the first element equal to value.
  _bool Remove(const T& value) {
    const _long index = IndexOf(value);
    return index >= 0 && RemoveAt(_dword(index));
  }

  // Index of the first element equal to value, or -1.
  _long IndexOf(const T& value) const {
    for (const T* item = mItems; item != mEnd; ++item) {
      if (*item == value) {
        return _long(item - mItems);
      }
    }
    return -1;
  }

  // Destroys the elements; with freeStorage the block is released too and
  // the capacity becomes 0.
  void Clear(_bool freeStorage = _false) {
    ContainerStorage::Destroy(mItems, Count());
    mEnd = mItems;
    if (freeStorage) {
      ContainerStorage::Free(mItems);
      mItems = mEnd = mLimit = _null;
    }
  }

  // Adds n slots of capacity (n = 0 counts as 16); false without memory.
  _bool Grow(_dword n = 0) {
    if (n == 0) {
      n = 16;
    }
    const _dword capacity = Capacity();
    if (n > 0xFFFFFFFFu - capacity) {
      return _false;
    }
    T* items = ContainerStorage::Allocate<T>(capacity + n);
    if (items == _null) {
      return _false;
    }
    const _dword count = Count();
    ContainerStorage::Relocate(items, mItems, count);
    ContainerStorage::Free(mItems);
    mItems = items;
    mEnd = items + count;
    mLimit = items + capacity + n;
    return _true;
  }

  _bool IsIndexValid(_dword index) const { return index < Count(); }

  T& operator[](_dword index) {
    if (!OV_ASSERT_TEXT(IsIndexValid(index), u"IsIndexValid( index )")) {
      return ContainerStorage::Fallback<T>();
    }
    return mItems[index];
  }
  const T& operator[](_dword index) const {
    if (!OV_ASSERT_TEXT(IsIndexValid(index), u"IsIndexValid( index )")) {
      return ContainerStorage::Fallback<T>();
    }
    return mItems[index];
  }

  _dword Count() const { return _dword(mEnd - mItems); }
  _dword Capacity() const { return _dword(mLimit - mItems); }
  _bool IsEmpty() const { return mEnd == mItems; }

  T* begin() { return mItems; }
  T* end() { return mEnd; }
  const T* begin() const { return mItems; }
  const T* end() const { return mEnd; }

 private:
  void CopyFrom(const Array& other) {
    const _dword capacity = other.Capacity();
    if (capacity == 0) {
      return;
    }
    mItems = ContainerStorage::Allocate<T>(capacity);
    if (mItems == _null) {
      return;
    }
    mEnd = mItems;
    mLimit = mItems + capacity;
    for (const T& item : other) {
      new (mEnd) T(item);
      ++mEnd;
    }
  }

  _dword AddGrowing(const T& value) {
    T copy(value);  // value may live in this array
    if (!Grow(Capacity())) {
      return kNoIndex;
    }
    new (mEnd) T(std::move(copy));
    return _dword(mEnd++ - mItems);
  }

  // Count and capacity are kept as end pointers: an element store cannot
  // alias a pointer, so append loops keep them in registers.
  T* mItems = _null;
  T* mEnd = _null;    // mItems + count
  T* mLimit = _null;  // mItems + capacity
};

}  // namespace Orvex
