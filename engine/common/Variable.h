#pragma once

#include "engine/common/Array.h"
#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

// Type codes of a Variable (the low byte of its type).
constexpr _dword _VAR_ANY = 0;  // untyped: takes the type of whatever is read into it
constexpr _dword _VAR_VOID = 1;
constexpr _dword _VAR_BOOL = 2;
constexpr _dword _VAR_WCHAR = 3;
constexpr _dword _VAR_INT8 = 4;
constexpr _dword _VAR_INT16 = 5;
constexpr _dword _VAR_INT32 = 6;
constexpr _dword _VAR_INT64 = 7;
constexpr _dword _VAR_UINT8 = 8;
constexpr _dword _VAR_UINT16 = 9;
constexpr _dword _VAR_UINT32 = 10;
constexpr _dword _VAR_UINT64 = 11;
constexpr _dword _VAR_FLOAT = 12;
constexpr _dword _VAR_DOUBLE = 13;
constexpr _dword _VAR_BINARY = 14;    // owned byte block
constexpr _dword _VAR_STRING = 15;    // owned UTF-16 text
constexpr _dword _VAR_OBJECT = 16;    // native object exposed to scripts
constexpr _dword _VAR_FUNCTION = 17;  // script registry reference number
constexpr _dword _VAR_RECORD = 128;   // named children
// Bit 8: an array whose elements have the low-byte type.
constexpr _dword _VAR_ARRAY = 0x100;

// The engine's dynamically typed value: a named node holding a scalar, a
// text, a byte block, an object pointer, a script function reference, a
// record of named fields or an array of elements. A Variable owns
// everything below it (children, count node, template, text, block).
//
// An array keeps a count node (a child named "#", _VAR_UINT32, outside the
// children) that mirrors its number of elements; an array of records keeps
// a template record that new elements are copied from. Array elements are
// named "[k]".
//
// Lookups never fail loudly: they answer the invalid variable (type
// _VAR_ANY), so callers test the type. The mutable lookups answer a scratch
// copy of it, so a write through a missed lookup changes nothing shared.
// Typed setters ignore a variable of another type; on a _VAR_ANY variable
// they set the type as well.
class Variable {
 public:
  // The invalid variable: _VAR_ANY, no name, no children.
  static const Variable& Invalid();
  // The void variable: _VAR_VOID, no name.
  static const Variable& Void();

  Variable() = default;
  // Sets name and type; an array also gets its count node ("#", 0) and an
  // array of records its template (a nameless _VAR_RECORD).
  Variable(StringPtr name, _dword type);
  Variable(const Variable& other) { Copy(other); }
  Variable& operator=(const Variable& other) {
    Copy(other);
    return *this;
  }
  ~Variable() { Clear(); }

  // Clear, then as the constructor.
  void Reset(StringPtr name, _dword type);
  // Frees the text or block and everything below; name "", type, value,
  // key number and flag 0.
  void Clear();
  // Clear, then a deep copy of other (text and block duplicated).
  void Copy(const Variable& other);

  const String& Name() const { return mName; }
  void SetName(StringPtr name) { mName = name.Str(); }
  _dword Type() const { return mType; }
  // The low byte: the scalar type, or the element type of an array.
  _dword BaseType() const { return mType & 0xFF; }
  _bool IsArray() const { return (mType & _VAR_ARRAY) != 0; }
  _bool IsRecord() const { return BaseType() == _VAR_RECORD; }
  // True for the invalid variable's type (and any other untyped one).
  _bool IsAny() const { return mType == _VAR_ANY; }

  // The numeric script-table key this node was found under.
  _double KeyNumber() const { return mKeyNumber; }
  _bool KeyIsNumber() const { return mKeyIsNumber != 0; }
  void SetKeyNumber(_double key) {
    mKeyNumber = key;
    mKeyIsNumber = 1;
  }

  // Typed setters: each only for its own type (or _VAR_ANY, which takes it).
  void SetBool(_bool value);
  void SetWChar(_char value);
  void SetInt8(_tiny value);
  void SetInt16(_short value);
  void SetInt32(_long value);
  void SetInt64(_large value);
  void SetUInt8(_byte value);
  void SetUInt16(_word value);
  void SetUInt32(_dword value);
  void SetUInt64(_qword value);
  void SetFloat(_float value);
  void SetDouble(_double value);
  // A copy of the text; "" stores nothing.
  void SetText(StringPtr text);
  // A copy of n bytes; n = 0 stores nothing.
  void SetBlock(const void* data, _dword n);
  void SetObject(void* object);
  void SetFunction(_long reference);

  // The text of a _VAR_STRING variable; "" for every other type.
  StringPtr Text() const;
  // The bytes of a _VAR_BINARY variable; null and 0 for every other type.
  const _byte* Block() const;
  _dword BlockLength() const;
  // Value of a _VAR_BOOL / _VAR_OBJECT / _VAR_FUNCTION variable; false,
  // null or 0 for every other type.
  _bool Bool() const;
  void* Object() const;
  _long Function() const;

  // Numeric conversions by the type's meaning: signed types sign-extend,
  // unsigned ones zero-extend, float and double truncate toward zero (NaN
  // gives 0; values beyond the signed 64-bit range saturate). Narrowing to
  // 32 bits keeps the low 32 bits of the 64-bit value, so a _VAR_UINT32
  // above 2,147,483,647 reads negative as signed 32 and -1.0 reads
  // 4,294,967,295 as unsigned 32. Text, block, object, record, array, void
  // and untyped variables give 0.
  _large AsInt64() const;
  _long AsInt32() const;
  _dword AsUInt32() const;
  _double AsDouble() const;

  _dword ChildCount() const { return mChildren.Count(); }
  // The child at index, or the invalid variable.
  const Variable& Child(_dword index) const;
  Variable& Child(_dword index);
  // The direct child with exactly this name (case-sensitive), or the
  // invalid variable.
  const Variable& Field(StringPtr name) const;
  Variable& Field(StringPtr name);
  // The count node of an array (null otherwise) and the template of an
  // array of records (null otherwise).
  const Variable* CountNode() const { return mCountNode; }
  const Variable* Template() const { return mTemplate; }

  // The field name of this record, or of the template of this array of
  // records (the field is then added to every existing element too).
  // Creates it with the given type when missing. Any other variable, or an
  // array of records without template, answers the invalid variable.
  Variable& GetOrCreateField(StringPtr name, _dword type);

  // Appends n elements "[k]" to an array: copies of the template when there
  // is one, otherwise fresh variables of the element type. The count node
  // follows. n <= 0 or a variable that is no array does nothing.
  void AddElements(_long n);

 private:
  // The 8-byte value field: every scalar at the start, a block as pointer
  // and length, a text or object as pointer, a function as its number.
  union Value {
    _qword mRaw;
    _bool mBool;
    _char mWChar;
    _tiny mInt8;
    _short mInt16;
    _long mInt32;
    _large mInt64;
    _byte mUInt8;
    _word mUInt16;
    _dword mUInt32;
    _qword mUInt64;
    _float mFloat;
    _double mDouble;
    struct {
      _byte* mData;
      _dword mLength;
    } mBlock;
    _char* mText;
    void* mObject;
    _long mFunction;
  };

  // True when a setter for type may write (and then the type is set).
  _bool Accepts(_dword type);
  // Frees the owned text or block and zeroes the value.
  void ReleaseValue();
  // A fresh scratch invalid variable for mutable lookups that miss.
  static Variable& Miss();
  // Deep copy of other into a new heap variable (null without memory).
  static Variable* Duplicate(const Variable& other);
  Variable* AppendChild(Variable* child);

  String mName;
  _dword mType = _VAR_ANY;
  Value mValue = Value();
  _double mKeyNumber = 0;
  _byte mKeyIsNumber = 0;
  Variable* mTemplate = _null;
  Variable* mCountNode = _null;
  Array<Variable*> mChildren;
};

}  // namespace Orvex
