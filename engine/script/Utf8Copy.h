#pragma once

#include "engine/common/Memory.h"
#include "engine/common/StringEncoding.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

// The UTF-8 form of an engine text in a heap block of its own; reads as ""
// when no memory could be had.
class Utf8Copy {
 public:
  explicit Utf8Copy(StringPtr text) : mText(StringEncoding::WideToUtf8(_null, 0, text.Str(), -1, &mLength)) {}
  ~Utf8Copy() { HeapFree(mText); }
  Utf8Copy(const Utf8Copy&) = delete;
  Utf8Copy& operator=(const Utf8Copy&) = delete;

  const _chara* Str() const { return mText != _null ? mText : ""; }
  _dword Length() const { return mText != _null ? mLength : 0; }

 private:
  _dword mLength = 0;
  _chara* mText;
};

}  // namespace Orvex
