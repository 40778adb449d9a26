#pragma once

#include "engine/platform/File.h"
#include "engine/storage/DataStream.h"

namespace Orvex {

// A resource that is a file of its own; the stream owns the open file.
class DiskStream : public DataStream {
 public:
  // Takes the open file over; the length is its size (files of 4 GiB or
  // more are not streams: the caller checks).
  DiskStream(ResourceLock* lock, StringPtr name, File&& file, const Digest& checksum);

  _bool Read(void* buffer, _dword length, _dword offset) override;
  // Writes at offset; a write past the end makes the resource longer.
  _bool Write(const void* data, _dword length, _dword offset) override;

 private:
  File mFile;
};

}  // namespace Orvex
