#pragma once

#include "engine/platform/File.h"
#include "engine/storage/DataArchive.h"

namespace Orvex {

// An archive kept in one file (or a writable file over a read-only base
// file), each starting at a base offset inside its file.
class PackArchive : public DataArchive {
 public:
  using DataArchive::DataArchive;

 protected:
  File mWritableFile;
  File mReadOnlyFile;
  _bool mWritable = _false;  // the writable open asked for
  _dword mWritableOffset = 0;
  _dword mReadOnlyOffset = 0;
};

}  // namespace Orvex
