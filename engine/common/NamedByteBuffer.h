#pragma once

#include "engine/common/ByteBuffer.h"
#include "engine/common/String.h"

namespace Orvex {

// A byte buffer with the name it was loaded from (a path or resource name).
class NamedByteBuffer : public ByteBuffer {
 public:
  const String& Name() const { return mName; }
  void SetName(StringPtr name) { mName = name.Str(); }

 private:
  String mName;
};

}  // namespace Orvex
