/*
 * Turns path texts into the forms used for lookup and cuts them into directory, name and
 * extension, purely as text work. The normalising and canonical functions that return a String
 * copy their input into a scratch buffer, run the in-place routine on it and build the result from
 * there, so the caller's text stays unchanged. Combining ends in the lower-case form, which in
 * turn uses the canonical one. The functions that split off a directory or file name share one
 * rule for choosing the separator.
 */
#include "engine/common/Path.h"

#include <cstring>
#include <initializer_list>

#include "engine/common/Memory.h"

namespace Orvex {

namespace {

constexpr _char kHttpPrefix[] = u"http://";
constexpr _dword kHttpPrefixLength = 7;
constexpr _char kDeleted = u'?';

_bool HasHttpPrefix(const _char* path) {
  for (_dword i = 0; i < kHttpPrefixLength; ++i) {
    if (path[i] != kHttpPrefix[i]) {
      return _false;  // also stops at the NUL of a shorter text
    }
  }
  return _true;
}

// A writable copy of a text: on the stack when it fits a path buffer.
class PathScratch {
 public:
  explicit PathScratch(StringPtr text) : mText(mLocal) {
    const _dword length = text.Length();
    // The terminator needs a unit too, so 1,023 units still fit the 1,024-unit local buffer and
    // 1,024 go to the heap. When that request fails the scratch text is empty, not a truncated
    // path.
    if (length >= kPathUnits) {
      mHeap = static_cast<_char*>(HeapAllocate((length + 1) * _dword(sizeof(_char))));
      mText = mHeap != _null ? mHeap : mLocal;
    }
    const _dword copied = mText == mLocal && length >= kPathUnits ? 0 : length;
    std::memcpy(mText, text.Str(), copied * sizeof(_char));
    mText[copied] = 0;
  }
  ~PathScratch() { HeapFree(mHeap); }
  PathScratch(const PathScratch&) = delete;
  PathScratch& operator=(const PathScratch&) = delete;

  _char* Text() { return mText; }

 private:
  _char mLocal[kPathUnits];
  _char* mHeap = _null;
  _char* mText;
};

void ShiftToFront(_char* path, _dword from) {
  if (from != 0) {
    std::memmove(path, path + from, (TextLength(path + from) + 1) * sizeof(_char));
  }
}

// True when the unit at index begins a path component: it is the first
// unit, or the nearest unit before it that is not deleted is a separator
// (or there is none).
_bool StartsComponent(const _char* path, _dword index) {
  // In "a\\b\\..\\..\\c" the second ".." looks past the units deleted for the first one and finds
  // the separator at 1, so it still counts as a component and removes "a" too.
  while (index > 0) {
    const _char before = path[--index];
    if (before != kDeleted) {
      return before == u'\\';
    }
  }
  return _true;
}

_long LastIndex(StringPtr text, _char c) {
  const _char* s = text.Str();
  for (_long i = _long(text.Length()) - 1; i >= 0; --i) {
    if (s[i] == c) {
      return i;
    }
  }
  return -1;
}

_long FirstIndex(StringPtr text, _char c) {
  const _char* s = text.Str();
  for (_long i = 0; s[i] != 0; ++i) {
    if (s[i] == c) {
      return i;
    }
  }
  return -1;
}

// Index of the separator a directory or file name part is split at.
_long SeparatorIndex(StringPtr path, _bool last) {
  // The kind of separator decides before its position: in "a\\b/c" the last separator is the one
  // at 1, since '/' is tried only when there is no '\\'.
  for (_char separator : {u'\\', u'/', u':'}) {
    const _long at = last ? LastIndex(path, separator) : FirstIndex(path, separator);
    if (at >= 0) {
      return at;
    }
  }
  return -1;
}

}  // namespace

_bool IsAbsolutePath(StringPtr path) {
  const _char first = path[0];
  if (first == u'\\') {
    return path[1] == u'\\';
  }
  const _bool letter = (first >= u'a' && first <= u'z') || (first >= u'A' && first <= u'Z');
  return letter && path[1] == u':';
}

void NormalisePathSeparatorsInPlace(_char* path) {
  if (path == _null) {
    return;
  }
  _dword length = 0;
  for (; path[length] != 0; ++length) {
    if (path[length] == u'/') {
      path[length] = u'\\';
    }
  }
  // Trimming comes before the ".\\" test, so "./" ends as "." and not as an empty text.
  while (length > 0 && path[length - 1] == u'\\') {
    path[--length] = 0;
  }
  if (path[0] == u'.' && path[1] == u'\\') {
    ShiftToFront(path, 2);
  }
}

String NormalisePathSeparators(StringPtr path) {
  PathScratch scratch(path);
  NormalisePathSeparatorsInPlace(scratch.Text());
  return String(scratch.Text());
}

void CanonicalPathInPlace(_char* path) {
  if (path == _null) {
    return;
  }
  if (HasHttpPrefix(path)) {
    for (_char* p = path + kHttpPrefixLength; *p != 0; ++p) {
      if (*p == u'\\' || *p == u'/' || *p == u':') {
        *p = u'#';
      }
    }
    ShiftToFront(path, kHttpPrefixLength);
    return;
  }
  for (_char* p = path; *p != 0; ++p) {
    if (*p == u'/') {
      *p = u'\\';
    }
  }
  if (path[0] == u'.') {
    return;
  }
  _bool marked = _false;
  for (_dword i = 0; path[i] != 0; ++i) {
    if (path[i] != u'\\') {
      continue;
    }
    if (i > 1 && path[i - 1] == u'.' && path[i - 2] == u'.' && StartsComponent(path, i - 2)) {
      // Drop "..\\" and the component before it, up to (not including)
      // the separator in front of that component.
      path[i] = path[i - 1] = path[i - 2] = kDeleted;
      // The walk back deletes the first separator it meets, which ends the component before, and
      // stops at the second. In "a\\b\\..\\c" units 4 to 6 are already marked; 3 and 2 follow, and
      // the separator at 1 stays, which leaves "a\\c".
      _dword separators = 0;
      for (_dword j = i - 2; j > 0; --j) {
        if (path[j - 1] == u'\\' && ++separators == 2) {
          break;
        }
        path[j - 1] = kDeleted;
      }
      marked = _true;
    } else if (i >= 1 && path[i - 1] == u'.' && StartsComponent(path, i - 1)) {
      path[i] = path[i - 1] = kDeleted;
      marked = _true;
    }
  }
  // Compacting waits until here so that indexes stay fixed during the scan. When no component was
  // dropped, a '?' in the path survives.
  if (marked) {
    _char* out = path;
    for (const _char* in = path; *in != 0; ++in) {
      if (*in != kDeleted) {
        *out++ = *in;
      }
    }
    *out = 0;
  }
}

String CanonicalPath(StringPtr path) {
  PathScratch scratch(path);
  CanonicalPathInPlace(scratch.Text());
  return String(scratch.Text());
}

String LowerCanonicalPath(StringPtr path) {
  PathScratch scratch(path);
  for (_char* p = scratch.Text(); *p != 0; ++p) {
    *p = FoldLower(*p);
  }
  CanonicalPathInPlace(scratch.Text());
  return String(scratch.Text());
}

String CombinePath(StringPtr directory, StringPtr name) {
  const _bool useDirectory = !IsAbsolutePath(name) && !directory.IsEmpty() &&
                             !(directory[0] == u'.' && directory[1] == 0);
  if (!useDirectory) {
    return LowerCanonicalPath(name);
  }
  String combined(directory.Str());
  combined.Append(u'\\').Append(name.Str());
  return LowerCanonicalPath(combined);
}

String PathWithoutExtension(StringPtr path) {
  const _long dot = LastIndex(path, u'.');
  return dot < 0 ? String(path.Str()) : String(path.Str(), _dword(dot));
}

String PathExtension(StringPtr path) {
  const _long dot = LastIndex(path, u'.');
  return dot < 0 ? String() : String(path.Str() + dot + 1);
}

String PathDirectory(StringPtr path, _bool last) {
  const _long at = SeparatorIndex(path, last);
  return at < 0 ? String() : String(path.Str(), _dword(at));
}

String PathFileName(StringPtr path, _bool keepDirectory, _bool keepExtension) {
  const _dword nameStart = _dword(SeparatorIndex(path, _true) + 1);
  const _char* text = keepDirectory ? path.Str() : path.Str() + nameStart;
  const _dword start = keepDirectory ? nameStart : 0;
  if (!keepExtension) {
    // The dot must lie behind the first unit of the name. For "dir.x\\file" with the directory
    // kept, the dot at 3 is before the name start at 6, so nothing is cut.
    const _long dot = LastIndex(text, u'.');
    if (dot > _long(start)) {
      return String(text, _dword(dot));
    }
  }
  return String(text);
}

}  // namespace Orvex
