/*
 * Reads, writes and compares files by path, each call using its own local File objects. Both write
 * variants share one helper and differ only in the final flush.
 */
#include "engine/platform/WholeFile.h"

#include <cstring>

#include "engine/common/Memory.h"
#include "engine/common/NamedByteBuffer.h"
#include "engine/platform/File.h"

namespace Orvex {

_bool ReadWholeFile(StringPtr path, NamedByteBuffer& buffer) {
  File file;
  if (!file.OpenForRead(path) || !file.ReadWhole(buffer)) return _false;
  buffer.SetName(path);
  return _true;
}

namespace {

_bool WriteWhole(File& file, StringPtr path, const void* data, _dword n) {
  // Updating comes first because it keeps the existing file and its content; Create truncates.
  if (!file.OpenForUpdate(path) && !file.Create(path)) return _false;
  // Setting the length first claims the room before anything is written, so
  // a full disk fails before old bytes are overwritten.
  if (!file.SetLength(n) || !file.Seek(0)) return _false;
  return file.Write(data, n);
}

}  // namespace

_bool WriteWholeFile(StringPtr path, const void* data, _dword n) {
  File file;
  return WriteWhole(file, path, data, n);
}

_bool WriteWholeFileFlushed(StringPtr path, const void* data, _dword n) {
  File file;
  return WriteWhole(file, path, data, n) && file.Flush();
}

_bool WriteWholeFile(StringPtr path, const Array<_byte>& bytes) {
  return WriteWholeFile(path, bytes.begin(), bytes.Count());
}

_bool CompareFiles(StringPtr a, StringPtr b) {
  File first;
  File second;
  // With equal sizes, one remaining count can drive the reads of both files. Two empty files
  // compare equal without a read.
  if (!first.OpenForRead(a) || !second.OpenForRead(b) || first.Size() != second.Size()) return _false;
  const _dword kBlock = 65536;
  // One allocation serves both files: the first is read into the lower half, the second into the
  // upper.
  _byte* blocks = static_cast<_byte*>(HeapAllocate(2 * kBlock));
  if (blocks == _null) return _false;
  _bool same = _true;
  for (_qword left = first.Size(); same && left > 0;) {
    // A file of 150000 bytes is compared in blocks of 65536, 65536 and 18928; the first difference
    // or failed read ends the loop.
    const _dword n = left < kBlock ? _dword(left) : kBlock;
    same = first.Read(blocks, n) && second.Read(blocks + kBlock, n) && std::memcmp(blocks, blocks + kBlock, n) == 0;
    left -= n;
  }
  HeapFree(blocks);
  return same;
}

}  // namespace Orvex
