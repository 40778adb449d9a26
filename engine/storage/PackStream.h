#pragma once

#include "engine/platform/File.h"
#include "engine/storage/DataKey.h"
#include "engine/storage/DataStream.h"

namespace Orvex {

// A resource stored in a range of a pack file. The file belongs to the
// archive, which must outlive the stream. Bytes stored under a data key are
// unmasked on reading and masked on writing, so a write reads back as
// written.
class PackStream : public DataStream {
 public:
  PackStream(ResourceLock* lock, String&& name, File* file, _qword start, _dword length, const Digest& checksum,
             const DataKey& key);

  _bool Read(void* buffer, _dword length, _dword offset) override;
  _bool Write(const void* data, _dword length, _dword offset) override;

 private:
  File* mFile;
  _qword mStart;  // file position of the resource's first byte
  DataKey mKey;
};

}  // namespace Orvex
