#pragma once

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

// The engine's owning UTF-16 text value.
//
// Layout: {buffer, length, capacity}. The buffer is always NUL-terminated and
// is the shared empty text while the value is empty. Capacity counts the
// units allocated including the NUL; it is 0 when the buffer is not owned
// (the shared empty text, or a block carved from the installed StringArena).
// Length is recomputed as the position of the first NUL after every write,
// so a text with an embedded NUL is cut there.
//
// Capacity is an exact fit: a write that needs more room allocates exactly
// what the new text needs (no geometric growth). Short texts built on the
// main thread while a StringArena is installed are carved from the arena.
//
// Counts and positions are code units. kAll (-1) as a count means "up to the
// NUL" for a source text and "to the end" for a range. Searches return -1
// when nothing is found. Every search and trim takes a case flag; without
// case sensitivity only ASCII 'A'-'Z' and 'a'-'z' are matched to each other.
class String {
 public:
  static constexpr _dword kAll = 0xFFFFFFFFu;

  // {shared empty text, 0, 0}.
  String() : mBuffer(const_cast<_char*>(kEmptyText)), mLength(0), mCapacity(0) {}
  // Copies n units of text (kAll: up to its NUL). A null text is empty.
  String(const _char* text, _dword n = kAll);
  // Explicit, so that comparisons and concatenations with a StringPtr stay
  // unambiguous: write String s(ptr) (or String s = ptr.Str()).
  explicit String(StringPtr text) : String(text.Str()) {}
  // Copies the text; a String never shares its buffer.
  String(const String& other);
  // Takes the other buffer over and leaves the other value empty.
  String(String&& other) noexcept;
  ~String();

  String& operator=(const String& other);
  String& operator=(String&& other) noexcept;
  String& operator=(const _char* text) { return Assign(text); }

  // Replaces the text by n units of text (kAll: up to its NUL). n = 0 (or
  // an empty text) frees an owned buffer and returns to the shared empty
  // text. The buffer is reused when its capacity already fits.
  String& Assign(const _char* text, _dword n = kAll);

  const _char* Str() const { return mBuffer; }
  _dword Length() const { return mLength; }
  _dword Capacity() const { return mCapacity; }
  _bool IsEmpty() const { return mLength == 0; }
  operator StringPtr() const { return StringPtr(mBuffer); }
  // Unit at index; the NUL at index Length(). No bounds check beyond that.
  _char operator[](_dword index) const { return mBuffer[index]; }

  // Inserts n units of text (kAll: the whole text) before position.
  // Position > Length() does nothing; position = Length() appends.
  String& Insert(_dword position, const _char* text, _dword n = kAll);
  String& Insert(_dword position, _char c);
  String& Append(const _char* text, _dword n = kAll) { return Insert(mLength, text, n); }
  String& Append(_char c) { return Insert(mLength, c); }
  String& operator+=(const _char* text) { return Append(text); }
  String& operator+=(const String& text) { return Append(text.mBuffer, text.mLength); }
  String& operator+=(_char c) { return Append(c); }

  // Removes count units from start. start >= Length() or count 0 does
  // nothing; count kAll (or more than what is left) removes the rest.
  String& Remove(_dword start, _dword count = kAll);

  // A new value with count units from start (kAll or past the end: the
  // rest); start >= Length() gives the empty text.
  String SubString(_dword start, _dword count = kAll) const;

  // a followed by b in one exact-fit buffer.
  static String Concat(const _char* a, _dword aLength, const _char* b, _dword bLength);

  // ASCII 'A'-'Z' become 'a'-'z'; every other unit stays as it is.
  String& ToLower();

  // Case-sensitive: ordinal comparison of code units, giving -1, 0 or 1.
  // Case-insensitive: ASCII letters compared as lower case (the classic
  // wide case-insensitive comparison), giving -1, 0 or 1.
  static _long Compare(StringPtr a, StringPtr b, _bool caseSensitive = _true);

  // First / last index of c, or -1; c = 0 gives -1.
  _long IndexOf(_char c, _bool caseSensitive = _true) const;
  _long LastIndexOf(_char c, _bool caseSensitive = _true) const;
  // First index of text at or after from, or -1; an empty text gives -1.
  _long IndexOf(StringPtr text, _bool caseSensitive = _true, _dword from = 0) const;

  // False for c = 0 and for an empty text.
  _bool StartsWith(_char c, _bool caseSensitive = _true) const;
  _bool StartsWith(StringPtr text, _bool caseSensitive = _true) const;

  // Every occurrence of from becomes to.
  String& Replace(_char from, _char to, _bool caseSensitive = _true);
  // Replaces every occurrence of oldText by newText, scanning on after each
  // inserted newText (so a newText that contains oldText does not loop).
  // An empty oldText replaces nothing.
  String& ReplaceAll(StringPtr oldText, StringPtr newText, _bool caseSensitive = _true);

  // Remove leading / trailing units that occur in set; Trim is left, then right.
  String& TrimLeft(StringPtr set, _bool caseSensitive = _true);
  String& TrimRight(StringPtr set, _bool caseSensitive = _true);
  String& Trim(StringPtr set, _bool caseSensitive = _true);
  // Remove a leading / trailing run of c.
  String& TrimCharLeft(_char c, _bool caseSensitive = _true);
  String& TrimCharRight(_char c, _bool caseSensitive = _true);

 private:
  // Gives up the buffer: frees it when owned, then points at the shared empty text.
  void Release();
  // Points at a new buffer for n units + NUL (arena or heap); false when
  // no memory could be had (the value is then unchanged).
  static _bool Allocate(_dword n, _char*& buffer, _dword& capacity);
  void RemoveUnits(_dword start, _dword count);

  _char* mBuffer;
  _dword mLength;
  _dword mCapacity;
};

String operator+(const String& a, const String& b);
String operator+(const String& a, const _char* b);
String operator+(const _char* a, const String& b);
String operator+(const String& a, _char c);

// Case-sensitive equality (what Array and Hash searches use).
_bool operator==(const String& a, const String& b);
_bool operator==(const String& a, const _char* b);
_bool operator==(const _char* a, const String& b);
inline _bool operator!=(const String& a, const String& b) { return !(a == b); }
inline _bool operator!=(const String& a, const _char* b) { return !(a == b); }
inline _bool operator!=(const _char* a, const String& b) { return !(a == b); }

// ASCII case folding used by every case-insensitive operation.
inline _char FoldLower(_char c) { return (c >= u'A' && c <= u'Z') ? _char(c + 32) : c; }
inline _char FoldUpper(_char c) { return (c >= u'a' && c <= u'z') ? _char(c - 32) : c; }

}  // namespace Orvex
