/*
 * Implements a string value that owns a NUL-terminated UTF-16 buffer together with its length and
 * capacity. A capacity of 0 marks text that must not be freed, either the shared empty text or a
 * piece carved from the string arena; any other capacity is the size in units of a heap block.
 * Operations that need more room get a new buffer, copy, and then let go of the old one, and when
 * no buffer can be had the value keeps its former text. Lengths are recounted after copying, so a
 * NUL inside the source ends the text there.
 */
#include "engine/common/String.h"

#include <cstdint>
#include <cstring>

#include "engine/common/MainThread.h"
#include "engine/common/Memory.h"
#include "engine/common/StringArena.h"

namespace Orvex {

namespace {

// Largest text length whose buffer size in bytes still fits a heap request.
constexpr _dword kMaxTextLength = 0x3FFFFFFEu;

void CopyUnits(_char* to, const _char* from, _dword n) { std::memcpy(to, from, n * sizeof(_char)); }

void MoveUnits(_char* to, const _char* from, _dword n) { std::memmove(to, from, n * sizeof(_char)); }

_bool SameUnit(_char a, _char b, _bool caseSensitive) {
  return caseSensitive ? a == b : FoldLower(a) == FoldLower(b);
}

_bool InSet(_char c, StringPtr set, _bool caseSensitive) {
  for (const _char* s = set.Str(); *s != 0; ++s) {
    if (SameUnit(c, *s, caseSensitive)) {
      return _true;
    }
  }
  return _false;
}

_bool MatchesAt(const _char* text, const _char* sub, _dword subLength, _bool caseSensitive) {
  for (_dword i = 0; i < subLength; ++i) {
    if (!SameUnit(text[i], sub[i], caseSensitive)) {
      return _false;
    }
  }
  return _true;
}

}  // namespace

_bool String::Allocate(_dword n, _char*& buffer, _dword& capacity) {
  // At the limit, n = 0x3FFFFFFE, the request below is (n + 1) * 2 = 0x7FFFFFFE bytes, the largest
  // block HeapAllocate accepts. On failure buffer and capacity stay untouched, which callers rely
  // on.
  if (n > kMaxTextLength) {
    return _false;
  }
  StringArena* arena = StringArena::Installed();
  // Carving is restricted to the main thread. Texts too long for an arena block, and those the
  // arena cannot take, fall through to the heap.
  if (arena != _null && n + 1 <= StringArena::kBlockUnits && IsMainThread()) {
    _char* carved = arena->Carve(n + 1);
    if (carved != _null) {
      buffer = carved;
      // Zero keeps Release from passing arena memory to HeapFree. It also means that the next
      // non-empty Assign or Insert takes a new buffer.
      capacity = 0;
      return _true;
    }
  }
  _char* heap = static_cast<_char*>(HeapAllocate((n + 1) * _dword(sizeof(_char))));
  if (heap == _null) {
    return _false;
  }
  buffer = heap;
  capacity = n + 1;
  return _true;
}

void String::Release() {
  if (mCapacity != 0) {
    HeapFree(mBuffer);
  }
  mBuffer = const_cast<_char*>(kEmptyText);
  mLength = 0;
  mCapacity = 0;
}

// Delegating to the default constructor gives Assign a valid empty value to start from, and that
// is what remains if the allocation fails.
String::String(const _char* text, _dword n) : String() { Assign(text, n); }

String::String(const String& other) : String() { Assign(other.mBuffer, other.mLength); }

String::String(String&& other) noexcept
    : mBuffer(other.mBuffer), mLength(other.mLength), mCapacity(other.mCapacity) {
  // The source must forget the buffer, or both destructors would free the same block.
  other.mBuffer = const_cast<_char*>(kEmptyText);
  other.mLength = 0;
  other.mCapacity = 0;
}

String::~String() { Release(); }

String& String::operator=(const String& other) {
  if (this != &other) {
    Assign(other.mBuffer, other.mLength);
  }
  return *this;
}

String& String::operator=(String&& other) noexcept {
  if (this != &other) {
    Release();
    mBuffer = other.mBuffer;
    mLength = other.mLength;
    mCapacity = other.mCapacity;
    other.mBuffer = const_cast<_char*>(kEmptyText);
    other.mLength = 0;
    other.mCapacity = 0;
  }
  return *this;
}

String& String::Assign(const _char* text, _dword n) {
  if (text == _null) {
    n = 0;
  } else if (n == kAll) {
    n = TextLength(text);
  }
  if (n == 0) {
    // Assigning an empty text gives the heap buffer back as well; Remove, in contrast, keeps it.
    Release();
    return *this;
  }
  if (mCapacity < n + 1) {
    _char* buffer;
    _dword capacity;
    if (!Allocate(n, buffer, capacity)) {
      return *this;
    }
    // The source may be this value's own text: copy before letting it go.
    CopyUnits(buffer, text, n);
    buffer[n] = 0;
    Release();
    mBuffer = buffer;
    mCapacity = capacity;
  } else {
    // The source may overlap this buffer, for instance when a string is assigned its own tail, so
    // the units are moved and not copied.
    MoveUnits(mBuffer, text, n);
    mBuffer[n] = 0;
  }
  mLength = TextLength(mBuffer);
  return *this;
}

String& String::Insert(_dword position, const _char* text, _dword n) {
  if (position > mLength || text == _null) {
    return *this;
  }
  if (n == kAll) {
    n = TextLength(text);
  }
  // Subtracting from the limit avoids the overflow that mLength + n could have.
  if (n == 0 || n > kMaxTextLength - mLength) {
    return *this;
  }
  const _dword newLength = mLength + n;
  if (mCapacity < newLength + 1) {
    _char* buffer;
    _dword capacity;
    if (!Allocate(newLength, buffer, capacity)) {
      return *this;
    }
    // The text may lie in the old buffer, so that one is freed only after all three copies. The
    // new buffer fits exactly, so an append right after this one allocates again.
    CopyUnits(buffer, mBuffer, position);
    CopyUnits(buffer + position, text, n);
    CopyUnits(buffer + position + n, mBuffer + position, mLength - position);
    buffer[newLength] = 0;
    const _dword oldCapacity = mCapacity;
    _char* old = mBuffer;
    mBuffer = buffer;
    mCapacity = capacity;
    if (oldCapacity != 0) {
      HeapFree(old);
    }
  } else {
    const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(text);
    const std::uintptr_t own = reinterpret_cast<std::uintptr_t>(mBuffer);
    // Tests whether the source range and the whole buffer overlap. The addresses are compared as
    // integers because the two pointers may belong to unrelated objects.
    if (from < own + mCapacity * sizeof(_char) && from + n * sizeof(_char) > own) {
      // Inserting a piece of this very text: moving the tail would change it.
      const String copy(text, n);
      // The copy has a buffer of its own, so the nested call cannot come back here. If the copy
      // could not be allocated it is empty and the text stays as it was.
      return Insert(position, copy.mBuffer, copy.mLength);
    }
    MoveUnits(mBuffer + position + n, mBuffer + position, mLength - position);
    CopyUnits(mBuffer + position, text, n);
    mBuffer[newLength] = 0;
  }
  // The part before position is unchanged and needs no recount. Inserting "c", NUL, "d" at 2 into
  // "abef" gives 2 + 1 = 3, the text "abc".
  mLength = position + TextLength(mBuffer + position);
  return *this;
}

// A NUL as c cuts the text at position.
String& String::Insert(_dword position, _char c) { return Insert(position, &c, 1); }

// Requires start + count <= mLength and a non-empty text, because the write of the terminator must
// not hit the shared empty text.
void String::RemoveUnits(_dword start, _dword count) {
  MoveUnits(mBuffer + start, mBuffer + start + count, mLength - start - count);
  mLength -= count;
  mBuffer[mLength] = 0;
}

String& String::Remove(_dword start, _dword count) {
  if (start >= mLength || count == 0) {
    return *this;
  }
  // Comparing with the rest of the text allows a huge count: on "abcdef", start 4 and count 10 are
  // cut to 2 units and leave "abcd".
  if (count > mLength - start) {
    count = mLength - start;
  }
  RemoveUnits(start, count);
  return *this;
}

String String::SubString(_dword start, _dword count) const {
  if (start >= mLength) {
    return String();
  }
  if (count > mLength - start) {
    count = mLength - start;
  }
  return String(mBuffer + start, count);
}

String String::Concat(const _char* a, _dword aLength, const _char* b, _dword bLength) {
  String result;
  if (aLength > kMaxTextLength - bLength || aLength + bLength == 0) {
    return result;
  }
  const _dword length = aLength + bLength;
  // Allocates straight into the result, so joining costs one buffer; on failure the result is
  // still the empty text.
  if (!Allocate(length, result.mBuffer, result.mCapacity)) {
    return result;
  }
  CopyUnits(result.mBuffer, a, aLength);
  CopyUnits(result.mBuffer + aLength, b, bLength);
  result.mBuffer[length] = 0;
  result.mLength = TextLength(result.mBuffer);
  return result;
}

String& String::ToLower() {
  for (_dword i = 0; i < mLength; ++i) {
    mBuffer[i] = FoldLower(mBuffer[i]);
  }
  return *this;
}

_long String::Compare(StringPtr a, StringPtr b, _bool caseSensitive) {
  const _char* x = a.Str();
  const _char* y = b.Str();
  for (;; ++x, ++y) {
    _char cx = *x;
    _char cy = *y;
    if (!caseSensitive) {
      cx = FoldLower(cx);
      cy = FoldLower(cy);
    }
    // The terminator takes part in the comparison and is the smallest unit, so "ab" sorts before
    // "abc". The order is that of the UTF-16 unit values, not of a language.
    if (cx != cy) {
      return cx < cy ? -1 : 1;
    }
    if (cx == 0) {
      return 0;
    }
  }
}

_long String::IndexOf(_char c, _bool caseSensitive) const {
  if (c == 0) {
    return -1;
  }
  for (_dword i = 0; i < mLength; ++i) {
    if (SameUnit(mBuffer[i], c, caseSensitive)) {
      return _long(i);
    }
  }
  return -1;
}

_long String::LastIndexOf(_char c, _bool caseSensitive) const {
  if (c == 0) {
    return -1;
  }
  // The index runs one ahead of the unit tested, because an unsigned counter cannot drop below 0
  // to end the loop.
  for (_dword i = mLength; i > 0; --i) {
    if (SameUnit(mBuffer[i - 1], c, caseSensitive)) {
      return _long(i - 1);
    }
  }
  return -1;
}

_long String::IndexOf(StringPtr text, _bool caseSensitive, _dword from) const {
  const _dword n = text.Length();
  // An empty search text is not found anywhere, and the last test keeps i + n inside the text.
  if (n == 0 || from > mLength || n > mLength - from) {
    return -1;
  }
  for (_dword i = from; i + n <= mLength; ++i) {
    if (MatchesAt(mBuffer + i, text.Str(), n, caseSensitive)) {
      return _long(i);
    }
  }
  return -1;
}

_bool String::StartsWith(_char c, _bool caseSensitive) const {
  // An empty text still has its terminator to read; refusing NUL keeps that from counting as a
  // match.
  return c != 0 && SameUnit(mBuffer[0], c, caseSensitive);
}

_bool String::StartsWith(StringPtr text, _bool caseSensitive) const {
  const _dword n = text.Length();
  return n != 0 && n <= mLength && MatchesAt(mBuffer, text.Str(), n, caseSensitive);
}

String& String::Replace(_char from, _char to, _bool caseSensitive) {
  if (from == 0) {
    return *this;
  }
  for (_dword i = 0; i < mLength; ++i) {
    if (SameUnit(mBuffer[i], from, caseSensitive)) {
      mBuffer[i] = to;
    }
  }
  // Replacing by NUL cuts the text there.
  mLength = TextLength(mBuffer);
  return *this;
}

String& String::ReplaceAll(StringPtr oldText, StringPtr newText, _bool caseSensitive) {
  // Equivalent to "remove the match, insert the new text, search on after
  // it", built in one pass so that a long text costs one allocation.
  const _dword oldLength = oldText.Length();
  if (oldLength == 0) {
    return *this;
  }
  const _dword newLength = newText.Length();
  _dword matches = 0;
  // The search resumes behind each match, so matches do not overlap: "aa" is found once in "aaa".
  for (_long at = IndexOf(oldText, caseSensitive, 0); at >= 0;
       at = IndexOf(oldText, caseSensitive, _dword(at) + oldLength)) {
    ++matches;
  }
  if (matches == 0) {
    return *this;
  }
  // Computed in 64 bits, as many matches with a long replacement can exceed 32. Replacing "." by
  // "--" in "a.b.c" gives 5 - 2 + 4 = 7.
  const _qword total = _qword(mLength) - _qword(matches) * oldLength + _qword(matches) * newLength;
  if (total > kMaxTextLength) {
    return *this;
  }
  if (total == 0) {
    Release();
    return *this;
  }
  String result;
  if (!Allocate(_dword(total), result.mBuffer, result.mCapacity)) {
    return *this;
  }
  _char* out = result.mBuffer;
  _dword done = 0;
  // Finds the same matches as the counting pass, since this text is not changed until the result
  // is complete. That also lets oldText and newText point into it.
  for (_long at = IndexOf(oldText, caseSensitive, 0); at >= 0;
       at = IndexOf(oldText, caseSensitive, done)) {
    CopyUnits(out, mBuffer + done, _dword(at) - done);
    out += _dword(at) - done;
    CopyUnits(out, newText.Str(), newLength);
    out += newLength;
    done = _dword(at) + oldLength;
  }
  CopyUnits(out, mBuffer + done, mLength - done);
  out += mLength - done;
  *out = 0;
  result.mLength = TextLength(result.mBuffer);
  // An own heap buffer that is large enough is kept for later edits and the result copied into it;
  // otherwise the result's buffer is taken over.
  if (mCapacity >= result.mLength + 1) {
    return Assign(result.mBuffer, result.mLength);
  }
  return *this = static_cast<String&&>(result);
}

String& String::TrimLeft(StringPtr set, _bool caseSensitive) {
  _dword count = 0;
  while (count < mLength && InSet(mBuffer[count], set, caseSensitive)) {
    ++count;
  }
  // Counting first means the remaining text is shifted once, not once per trimmed unit.
  return Remove(0, count);
}

String& String::TrimRight(StringPtr set, _bool caseSensitive) {
  _dword count = 0;
  while (count < mLength && InSet(mBuffer[mLength - 1 - count], set, caseSensitive)) {
    ++count;
  }
  return Remove(mLength - count, count);
}

String& String::Trim(StringPtr set, _bool caseSensitive) {
  TrimLeft(set, caseSensitive);
  return TrimRight(set, caseSensitive);
}

String& String::TrimCharLeft(_char c, _bool caseSensitive) {
  // A NUL makes this an empty set, so nothing is trimmed.
  const _char set[2] = {c, 0};
  return TrimLeft(set, caseSensitive);
}

String& String::TrimCharRight(_char c, _bool caseSensitive) {
  const _char set[2] = {c, 0};
  return TrimRight(set, caseSensitive);
}

String operator+(const String& a, const String& b) {
  return String::Concat(a.Str(), a.Length(), b.Str(), b.Length());
}

String operator+(const String& a, const _char* b) {
  return String::Concat(a.Str(), a.Length(), b != _null ? b : kEmptyText, TextLength(b));
}

String operator+(const _char* a, const String& b) {
  return String::Concat(a != _null ? a : kEmptyText, TextLength(a), b.Str(), b.Length());
}

String operator+(const String& a, _char c) {
  const _char unit[2] = {c, 0};
  // Adding NUL adds no unit, so the result equals a.
  return String::Concat(a.Str(), a.Length(), unit, c != 0 ? 1 : 0);
}

_bool operator==(const String& a, const String& b) {
  // Comparing lengths first keeps memcmp inside both buffers; its byte-wise result is used for
  // equality only, not for order.
  return a.Length() == b.Length() &&
         std::memcmp(a.Str(), b.Str(), a.Length() * sizeof(_char)) == 0;
}

_bool operator==(const String& a, const _char* b) { return String::Compare(a, b) == 0; }

_bool operator==(const _char* a, const String& b) { return String::Compare(a, b) == 0; }

}  // namespace Orvex
