#pragma once

#include "engine/common/Types.h"

namespace Orvex {

// The reference count of a stream or a download task. A new object holds
// one reference, its creator's. Counting is not atomic: it happens under the
// resource manager's lock or on one thread.
class ReferencedObject {
 public:
  ReferencedObject() = default;
  virtual ~ReferencedObject() = default;
  ReferencedObject(const ReferencedObject&) = delete;
  ReferencedObject& operator=(const ReferencedObject&) = delete;

  _dword GetReferenceCount() const { return mReferenceCount; }
  void AddReference() { ++mReferenceCount; }

  // Lowers the count (never below 0) and destroys the object when it
  // reaches 0. The caller's pointer is always cleared; true only when the
  // object was destroyed.
  template <typename T>
  static _bool Release(T*& object) {
    T* held = object;
    object = _null;
    if (held == _null) return _false;
    ReferencedObject* counted = held;
    if (counted->mReferenceCount > 0) --counted->mReferenceCount;
    if (counted->mReferenceCount != 0) return _false;
    delete held;  // through the object's own type, whose destructor is virtual
    return _true;
  }

 private:
  _dword mReferenceCount = 1;
};

}  // namespace Orvex
