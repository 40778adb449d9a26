#pragma once

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

// The whole content of a script file read from disk into a heap block.
// (A small stand-in until the engine's whole-file reads exist.)
class ScriptFileReader {
 public:
  explicit ScriptFileReader(StringPtr path);
  ~ScriptFileReader();
  ScriptFileReader(const ScriptFileReader&) = delete;
  ScriptFileReader& operator=(const ScriptFileReader&) = delete;

  _bool IsRead() const { return mRead; }
  const _byte* Data() const { return mData; }
  _dword Size() const { return mSize; }

  // Files above this size are not read.
  static const _dword kMaxSize = 256u << 20;

 private:
  _byte* mData = _null;
  _dword mSize = 0;
  _bool mRead = _false;
};

}  // namespace Orvex
