/*
 * Keeps a tree of tagged values in which mType decides how the value union is read, written and
 * released. Setters pass through Accepts, which fixes the type on the first write; getters test
 * the tag and fall back to zero or null. Clear, Duplicate and AppendChild carry the ownership: the
 * first tears a subtree down, the second builds an independent one, and the third takes over a
 * heap node or deletes it. Copy, Reset, GetOrCreateField and AddElements are built on these. Nodes
 * come from the non-throwing new, so null is checked before a node is used.
 */
#include "engine/common/Variable.h"

#include <cstring>
#include <new>
#include <utility>

#include "engine/common/Assert.h"
#include "engine/common/Memory.h"
#include "engine/common/StringFormatter.h"

namespace Orvex {

namespace {

// Float to integer toward zero without undefined results: NaN gives 0 and
// values beyond the signed 64-bit range saturate.
_large TruncateToInt64(_double value) {
  // NaN is the one value unequal to itself. It would pass both range tests and reach the cast,
  // which is undefined for it.
  if (value != value) return 0;
  // The bound is 2^63 because INT64_MAX has no exact double. 1e300 therefore gives INT64_MAX,
  // while -1.5 goes on to the cast and gives -1.
  if (value >= 9223372036854775808.0) return INT64_MAX;
  if (value <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<_large>(value);
}

}  // namespace

const Variable& Variable::Invalid() {
  static const Variable sInvalid;
  return sInvalid;
}

const Variable& Variable::Void() {
  static const Variable sVoid(StringPtr(), _VAR_VOID);
  return sVoid;
}

Variable& Variable::Miss() {
  static Variable sScratch;
  // One scratch node serves every miss, so a value written through an earlier missed lookup is
  // gone after the next one.
  sScratch.Clear();
  return sScratch;
}

Variable::Variable(StringPtr name, _dword type) : mName(name.Str()), mType(type) {
  // An array of records (0x180) gets both nodes, an array of _VAR_INT32 (0x106) only the count
  // node. Neither node has the array bit itself, so the construction does not recurse further.
  if (IsArray()) {
    mCountNode = new (std::nothrow) Variable(u"#", _VAR_UINT32);
    if (BaseType() == _VAR_RECORD) {
      mTemplate = new (std::nothrow) Variable(StringPtr(), _VAR_RECORD);
    }
  }
}

void Variable::Reset(StringPtr name, _dword type) {
  // The name may be this variable's own: keep a copy across the clear.
  String kept(name);
  Clear();
  Variable fresh(kept, type);
  // This variable is empty by now, so the swaps leave fresh with nothing its destructor could free
  // from under the new owner.
  std::swap(mName, fresh.mName);
  mType = fresh.mType;
  std::swap(mCountNode, fresh.mCountNode);
  std::swap(mTemplate, fresh.mTemplate);
}

void Variable::ReleaseValue() {
  if (mType == _VAR_STRING) {
    HeapFree(mValue.mText);
  } else if (mType == _VAR_BINARY) {
    HeapFree(mValue.mBlock.mData);
  }
  // Leaves null pointers behind, so a second release or a later SetText finds no stale address to
  // free.
  std::memset(static_cast<void*>(&mValue), 0, sizeof(mValue));
}

void Variable::Clear() {
  // Must come before mType is reset: the type tells ReleaseValue whether the union holds a pointer
  // to free.
  ReleaseValue();
  mName = String();
  mType = _VAR_ANY;
  mKeyNumber = 0;
  mKeyIsNumber = 0;
  delete mCountNode;
  mCountNode = _null;
  delete mTemplate;
  mTemplate = _null;
  for (Variable* child : mChildren) {
    delete child;
  }
  mChildren.Clear(_true);
}

Variable* Variable::Duplicate(const Variable& other) {
  Variable* copy = new (std::nothrow) Variable();
  if (copy == _null) return _null;
  copy->mName = other.mName;
  copy->mType = other.mType;
  copy->mKeyNumber = other.mKeyNumber;
  copy->mKeyIsNumber = other.mKeyIsNumber;
  // Text and blocks get their own allocation, as a raw copy of the union would make two nodes free
  // the same memory. An object pointer is shared, since no node frees it.
  if (other.mType == _VAR_STRING) {
    copy->SetText(other.Text());
  } else if (other.mType == _VAR_BINARY) {
    copy->SetBlock(other.mValue.mBlock.mData, other.mValue.mBlock.mLength);
  } else {
    copy->mValue = other.mValue;
  }
  if (other.mCountNode != _null) copy->mCountNode = Duplicate(*other.mCountNode);
  if (other.mTemplate != _null) copy->mTemplate = Duplicate(*other.mTemplate);
  for (const Variable* child : other.mChildren) {
    copy->AppendChild(Duplicate(*child));
  }
  return copy;
}

void Variable::Copy(const Variable& other) {
  if (&other == this) return;
  // Copy first: other may live below this variable.
  Variable* copy = Duplicate(other);
  // From here on other may be gone, if it was a descendant. Without memory for the copy this
  // variable simply ends up cleared.
  Clear();
  if (copy == _null) return;
  std::swap(mName, copy->mName);
  mType = copy->mType;
  std::swap(mValue, copy->mValue);
  mKeyNumber = copy->mKeyNumber;
  mKeyIsNumber = copy->mKeyIsNumber;
  std::swap(mCountNode, copy->mCountNode);
  std::swap(mTemplate, copy->mTemplate);
  std::swap(mChildren, copy->mChildren);
  copy->mType = _VAR_ANY;  // the value now belongs to this variable
  delete copy;
}

// Takes ownership in every case: a child that cannot be stored is deleted, so callers need no
// cleanup and may pass the result of a failed new.
Variable* Variable::AppendChild(Variable* child) {
  if (child == _null) return _null;
  if (mChildren.Add(child) == Array<Variable*>::kNoIndex) {
    delete child;
    return _null;
  }
  return child;
}

_bool Variable::Accepts(_dword type) {
  if (mType == _VAR_ANY) {
    mType = type;
    return _true;
  }
  // The whole type is compared, not the low byte, so an array of _VAR_INT32 (0x106) refuses
  // SetInt32 (6).
  return mType == type;
}

void Variable::SetBool(_bool value) {
  if (Accepts(_VAR_BOOL)) mValue.mBool = value;
}
void Variable::SetWChar(_char value) {
  if (Accepts(_VAR_WCHAR)) mValue.mWChar = value;
}
void Variable::SetInt8(_tiny value) {
  if (Accepts(_VAR_INT8)) mValue.mInt8 = value;
}
void Variable::SetInt16(_short value) {
  if (Accepts(_VAR_INT16)) mValue.mInt16 = value;
}
void Variable::SetInt32(_long value) {
  if (Accepts(_VAR_INT32)) mValue.mInt32 = value;
}
void Variable::SetInt64(_large value) {
  if (Accepts(_VAR_INT64)) mValue.mInt64 = value;
}
void Variable::SetUInt8(_byte value) {
  if (Accepts(_VAR_UINT8)) mValue.mUInt8 = value;
}
void Variable::SetUInt16(_word value) {
  if (Accepts(_VAR_UINT16)) mValue.mUInt16 = value;
}
void Variable::SetUInt32(_dword value) {
  if (Accepts(_VAR_UINT32)) mValue.mUInt32 = value;
}
void Variable::SetUInt64(_qword value) {
  if (Accepts(_VAR_UINT64)) mValue.mUInt64 = value;
}
void Variable::SetFloat(_float value) {
  if (Accepts(_VAR_FLOAT)) mValue.mFloat = value;
}
void Variable::SetDouble(_double value) {
  if (Accepts(_VAR_DOUBLE)) mValue.mDouble = value;
}
void Variable::SetObject(void* object) {
  if (Accepts(_VAR_OBJECT)) mValue.mObject = object;
}
void Variable::SetFunction(_long reference) {
  if (Accepts(_VAR_FUNCTION)) mValue.mFunction = reference;
}

void Variable::SetText(StringPtr text) {
  if (!Accepts(_VAR_STRING)) return;
  const _dword length = text.Length();
  _char* copy = _null;
  if (length != 0) {
    // The extra unit holds the terminator, which is copied along with the text: "abc" takes 8
    // bytes.
    copy = static_cast<_char*>(HeapAllocate((length + 1) * _dword(sizeof(_char))));
    if (copy != _null) std::memcpy(copy, text.Str(), (length + 1) * sizeof(_char));
  }
  // The text may be this variable's own: free the old one after copying.
  HeapFree(mValue.mText);
  mValue.mText = copy;
}

void Variable::SetBlock(const void* data, _dword n) {
  if (!Accepts(_VAR_BINARY)) return;
  _byte* copy = _null;
  if (n != 0 && data != _null) {
    copy = static_cast<_byte*>(HeapAllocate(n));
    if (copy != _null) std::memcpy(copy, data, n);
  }
  // Freed only after the copy, since data may point into this very block. A failed allocation
  // leaves null with length 0, not the old bytes.
  HeapFree(mValue.mBlock.mData);
  mValue.mBlock.mData = copy;
  mValue.mBlock.mLength = copy != _null ? n : 0;
}

StringPtr Variable::Text() const { return mType == _VAR_STRING ? StringPtr(mValue.mText) : StringPtr(); }

const _byte* Variable::Block() const { return mType == _VAR_BINARY ? mValue.mBlock.mData : _null; }

_dword Variable::BlockLength() const { return mType == _VAR_BINARY ? mValue.mBlock.mLength : 0; }

_bool Variable::Bool() const { return mType == _VAR_BOOL && mValue.mBool; }

void* Variable::Object() const { return mType == _VAR_OBJECT ? mValue.mObject : _null; }

_long Variable::Function() const { return mType == _VAR_FUNCTION ? mValue.mFunction : 0; }

_large Variable::AsInt64() const {
  switch (mType) {
    case _VAR_BOOL: return mValue.mBool ? 1 : 0;
    case _VAR_WCHAR: return mValue.mWChar;
    case _VAR_INT8: return mValue.mInt8;
    case _VAR_INT16: return mValue.mInt16;
    case _VAR_INT32: return mValue.mInt32;
    case _VAR_INT64: return mValue.mInt64;
    case _VAR_UINT8: return mValue.mUInt8;
    case _VAR_UINT16: return mValue.mUInt16;
    case _VAR_UINT32: return mValue.mUInt32;
    case _VAR_UINT64: return static_cast<_large>(mValue.mUInt64);
    case _VAR_FLOAT: return TruncateToInt64(mValue.mFloat);
    case _VAR_DOUBLE: return TruncateToInt64(mValue.mDouble);
    case _VAR_FUNCTION: return mValue.mFunction;
    // Array types carry bit 8 and so match none of the scalar cases.
    default: return 0;
  }
}

// Going through _dword keeps the low 32 bits: 3,000,000,000 in a _VAR_UINT32 comes out as
// -1,294,967,296.
_long Variable::AsInt32() const { return static_cast<_long>(static_cast<_dword>(AsInt64())); }

_dword Variable::AsUInt32() const { return static_cast<_dword>(AsInt64()); }

_double Variable::AsDouble() const {
  switch (mType) {
    case _VAR_FLOAT: return mValue.mFloat;
    case _VAR_DOUBLE: return mValue.mDouble;
    // Converted directly, because AsInt64 would turn values from 2^63 up negative.
    case _VAR_UINT64: return static_cast<_double>(mValue.mUInt64);
    default: return static_cast<_double>(AsInt64());
  }
}

const Variable& Variable::Child(_dword index) const {
  return index < mChildren.Count() ? *mChildren[index] : Invalid();
}

Variable& Variable::Child(_dword index) { return index < mChildren.Count() ? *mChildren[index] : Miss(); }

const Variable& Variable::Field(StringPtr name) const {
  for (const Variable* child : mChildren) {
    if (String::Compare(child->mName, name) == 0) return *child;
  }
  return Invalid();
}

Variable& Variable::Field(StringPtr name) {
  const Variable& found = static_cast<const Variable*>(this)->Field(name);
  // A miss is recognised by address, not by type, since a real field may be _VAR_ANY too.
  return &found == &Invalid() ? Miss() : const_cast<Variable&>(found);
}

Variable& Variable::GetOrCreateField(StringPtr name, _dword type) {
  Variable* record = _null;
  // IsRecord looks at the low byte only, so the array bit decides where the field goes: into the
  // template, from which later elements inherit it, or into this record itself.
  const _bool arrayOfRecords = IsArray() && IsRecord();
  if (arrayOfRecords) {
    if (!OV_ASSERT_TEXT(mTemplate != _null, u"subvar.mTemplate != _null")) return Miss();
    record = mTemplate;
  } else if (mType == _VAR_RECORD) {
    record = this;
  } else {
    return Miss();
  }
  for (Variable* child : record->mChildren) {
    // An existing field is returned as it is, even when its type differs from the one asked for.
    if (String::Compare(child->mName, name) == 0) return *child;
  }
  Variable* field = record->AppendChild(new (std::nothrow) Variable(name, type));
  if (field == _null) return Miss();
  if (arrayOfRecords) {
    // Elements copied from the template are plain records, so these calls take the record branch
    // and keep a field that is already there. The caller still gets the template's field, not an
    // element's.
    for (Variable* element : mChildren) {
      element->GetOrCreateField(name, type);
    }
  }
  return *field;
}

void Variable::AddElements(_long n) {
  if (n <= 0 || !IsArray()) return;
  _char name[32];
  for (_long i = 0; i < n; ++i) {
    // The count before appending is the new index: with 2 elements present, n = 3 adds [2], [3]
    // and [4], and the count node ends at 5.
    StringFormatter::FormatBuffer(name, 32, u"[%d]", _long(mChildren.Count()));
    Variable* element;
    if (mTemplate != _null) {
      element = Duplicate(*mTemplate);
      if (element != _null) element->mName = name;
    } else {
      element = new (std::nothrow) Variable(name, BaseType());
    }
    // Stops at the first failure; the count below comes from the children actually stored, not
    // from n.
    if (AppendChild(element) == _null) break;
  }
  if (mCountNode != _null && (mCountNode->mType == _VAR_INT32 || mCountNode->mType == _VAR_UINT32)) {
    mCountNode->mValue.mUInt32 = mChildren.Count();
  }
}

}  // namespace Orvex
