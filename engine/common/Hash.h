#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/common/Assert.h"
#include "engine/common/Memory.h"
#include "engine/common/String.h"
#include "engine/common/TextHash.h"
#include "engine/common/Types.h"

namespace Orvex {

// The 32-bit hash of a Hash key. Integers, enumerations and pointers hash to
// their value; String keys to NameHash (so keys that differ only in ASCII
// letter case share a chain but stay distinct entries). Other key types
// specialise HashKey<K> with a static _dword Of(const K&).
template <typename K>
struct HashKey {
  static _dword Of(const K& key) {
    if constexpr (std::is_pointer_v<K>) {
      return _dword(reinterpret_cast<std::uintptr_t>(key));
    } else {
      static_assert(std::is_integral_v<K> || std::is_enum_v<K>,
                    "specialise HashKey<K> for this key type");
      return _dword(key);
    }
  }
};

template <>
struct HashKey<String> {
  static _dword Of(const String& key) { return NameHash(key.Str(), key.Length()); }
};

// A hash table of (key, value) entries with insertion-ordered iteration.
//
// The table has `divisor` chains (397 unless another count is given; chain
// heads are allocated at the first insertion). Each chain is sorted
// ascending by key hash, entries with equal hashes in arrival order, so a
// lookup compares keys only once the 32-bit hashes match and a miss stops
// early. Every entry is also linked into one list in insertion order:
//   for (auto* e = table.Head(); e != _null; e = e->Next()) ...
// Insert does not look for an equal key: callers Find first.
template <typename K, typename V>
class Hash {
 public:
  static constexpr _dword kDefaultDivisor = 397;

  class Entry {
   public:
    Entry* Next() const { return mLinkNext; }
    Entry* Prev() const { return mLinkPrev; }
    _dword KeyHash() const { return mHash; }

    const K mKey;
    V mValue{};

   private:
    friend class Hash;
    Entry(const K& key, _dword hash) : mKey(key), mHash(hash) {}

    Entry* mLinkPrev = _null;
    Entry* mLinkNext = _null;
    Entry* mChainPrev = _null;
    Entry* mChainNext = _null;
    _dword mHash;
  };

  // A divisor of 0 is reported ("divisor > 0") and the default is used.
  explicit Hash(_dword divisor = kDefaultDivisor) : mDivisor(divisor) {
    if (!OV_ASSERT(divisor > 0)) {
      mDivisor = kDefaultDivisor;
    }
  }
  Hash(const Hash&) = delete;
  Hash& operator=(const Hash&) = delete;
  ~Hash() { Clear(); }

  Entry* Find(const K& key) const { return FindHashed(key, HashKey<K>::Of(key)); }

  // Looks a String key up by its text without building a String.
  Entry* FindText(StringPtr text) const {
    static_assert(std::is_same_v<K, String>, "FindText needs String keys");
    return FindHashed(text, NameHash(text));
  }

  // A new entry for key (value default-constructed) at the end of the
  // insertion order; null when the chain heads cannot be allocated.
  Entry* Insert(const K& key) {
    if (mBuckets == _null) {
      mBuckets = static_cast<Entry**>(HeapAllocate(mDivisor * _dword(sizeof(Entry*))));
      if (mBuckets == _null) {
        return _null;
      }
      std::memset(mBuckets, 0, mDivisor * sizeof(Entry*));
    }
    const _dword hash = HashKey<K>::Of(key);
    Entry* entry = new Entry(key, hash);

    // After the last entry whose hash is <= hash.
    Entry** head = &mBuckets[hash % mDivisor];
    Entry* before = _null;
    Entry* after = *head;
    while (after != _null && after->mHash <= hash) {
      before = after;
      after = after->mChainNext;
    }
    entry->mChainPrev = before;
    entry->mChainNext = after;
    if (before != _null) {
      before->mChainNext = entry;
    } else {
      *head = entry;
    }
    if (after != _null) {
      after->mChainPrev = entry;
    }

    entry->mLinkPrev = mTail;
    if (mTail != _null) {
      mTail->mLinkNext = entry;
    } else {
      mHead = entry;
    }
    mTail = entry;
    ++mCount;
    return entry;
  }

  Entry* Insert(const K& key, const V& value) {
    Entry* entry = Insert(key);
    if (entry != _null) {
      entry->mValue = value;
    }
    return entry;
  }

  // Removes the entry of key; false when there is none.
  _bool Remove(const K& key) {
    Entry* entry = Find(key);
    if (entry == _null) {
      return _false;
    }
    Remove(entry);
    return _true;
  }

  // Unlinks and destroys an entry of this table.
  void Remove(Entry* entry) {
    if (!OV_ASSERT(entry != _null)) {
      return;
    }
    if (entry->mChainPrev != _null) {
      entry->mChainPrev->mChainNext = entry->mChainNext;
    } else {
      mBuckets[entry->mHash % mDivisor] = entry->mChainNext;
    }
    if (entry->mChainNext != _null) {
      entry->mChainNext->mChainPrev = entry->mChainPrev;
    }
    if (entry->mLinkPrev != _null) {
      entry->mLinkPrev->mLinkNext = entry->mLinkNext;
    } else {
      mHead = entry->mLinkNext;
    }
    if (entry->mLinkNext != _null) {
      entry->mLinkNext->mLinkPrev = entry->mLinkPrev;
    } else {
      mTail = entry->mLinkPrev;
    }
    delete entry;
    --mCount;
  }

  // Destroys every entry and the chain heads.
  void Clear() {
    for (Entry* entry = mHead; entry != _null;) {
      Entry* next = entry->mLinkNext;
      delete entry;
      entry = next;
    }
    HeapFree(mBuckets);
    mBuckets = _null;
    mHead = _null;
    mTail = _null;
    mCount = 0;
  }

  Entry* Head() const { return mHead; }
  Entry* Tail() const { return mTail; }
  _dword Count() const { return mCount; }
  _dword Divisor() const { return mDivisor; }

  // The first entry of the chain that hash falls in (null when empty), to
  // walk with ChainNext; for diagnostics and tests.
  Entry* ChainHead(_dword hash) const {
    return mBuckets != _null ? mBuckets[hash % mDivisor] : _null;
  }
  static Entry* ChainNext(const Entry* entry) { return entry->mChainNext; }

 private:
  template <typename Q>
  Entry* FindHashed(const Q& key, _dword hash) const {
    if (mBuckets == _null) {
      return _null;
    }
    Entry* entry = mBuckets[hash % mDivisor];
    while (entry != _null && entry->mHash < hash) {
      entry = entry->mChainNext;
    }
    for (; entry != _null && entry->mHash == hash; entry = entry->mChainNext) {
      if (entry->mKey == key) {
        return entry;
      }
    }
    return _null;
  }

  Entry* mHead = _null;
  Entry* mTail = _null;
  _dword mCount = 0;
  _dword mDivisor;
  Entry** mBuckets = _null;
};

}  // namespace Orvex
