#pragma once

#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/common/Memory.h"
#include "engine/common/Types.h"

// Element storage shared by the container templates: one heap block of raw
// slots; elements are constructed, moved and destroyed in place.
namespace Orvex {
namespace ContainerStorage {

// Raw room for count elements, or null (count 0, too large, or no memory).
template <typename T>
T* Allocate(_dword count) {
  if (count == 0 || count > 0x7FFFFFFEu / sizeof(T)) {
    return _null;
  }
  return static_cast<T*>(HeapAllocate(count * _dword(sizeof(T))));
}

template <typename T>
void Free(T* items) {
  HeapFree(items);
}

template <typename T>
void Destroy(T* items, _dword count) {
  if constexpr (!std::is_trivially_destructible_v<T>) {
    for (_dword i = 0; i < count; ++i) {
      items[i].~T();
    }
  }
}

// Moves count elements into raw slots and ends the sources.
template <typename T>
void Relocate(T* to, T* from, _dword count) {
  if constexpr (std::is_trivially_copyable_v<T>) {
    if (count != 0) {
      std::memcpy(static_cast<void*>(to), static_cast<const void*>(from), count * sizeof(T));
    }
  } else {
    for (_dword i = 0; i < count; ++i) {
      new (to + i) T(std::move(from[i]));
      from[i].~T();
    }
  }
}

// What an access answers after its bounds check failed: a freshly reset
// value outside any container, so the caller reads and writes nothing of the
// container's storage.
template <typename T>
T& Fallback() {
  static T sFallback;
  sFallback = T();
  return sFallback;
}

}  // namespace ContainerStorage
}  // namespace Orvex
