/*
 * Detects a file with the compressed header and swaps it for its plain content by way of a
 * temporary file. DecompressStream pulls from the source and pushes to the target through the two
 * piece callbacks, which receive the File objects as untyped pointers.
 */
#include "engine/storage/CompressedFile.h"

#include "engine/common/String.h"
#include "engine/platform/File.h"
#include "engine/platform/FileSystem.h"
#include "engine/storage/CompressionFormat.h"
#include "engine/storage/DecompressStream.h"

namespace Orvex {

namespace {

_bool ReadPiece(void* readData, void* destination, _dword& length) {
  return static_cast<File*>(readData)->Read(destination, length, &length);
}

_bool WritePiece(void* writeData, const void* bytes, _dword& length) {
  return static_cast<File*>(writeData)->Write(bytes, length);
}

_bool Decompress(StringPtr path, StringPtr temporary) {
  File source;
  // An oversized source is refused before the temporary file is created.
  if (!source.OpenForUpdate(path) || source.Size() >= File::_MAX_WHOLE_SIZE) return _false;
  File target;
  if (!target.Create(temporary)) return _false;
  return DecompressStream(ReadPiece, &source, WritePiece, &target);
}

}  // namespace

_bool IsCompressedFile(StringPtr path) {
  File file;
  _byte header[kCompressedHeaderSize];
  // The size is checked first because the read below expects a full header.
  if (!file.OpenForRead(path) || file.Size() < kCompressedHeaderSize) return _false;
  return file.Read(header, kCompressedHeaderSize) && IsCompressedData(header, kCompressedHeaderSize);
}

_bool DecompressFileInPlace(StringPtr path) {
  if (!FileExists(path)) return _false;
  if (!IsCompressedFile(path)) return _true;
  const String temporary = String(path) + u".tmp";
  // Moving over the compressed file replaces it in one step: there is no
  // moment without either the old or the new content under its name.
  if (Decompress(path, temporary) && MoveFileTo(temporary, path)) return _true;
  // Reached when either the decompression or the move failed.
  RemoveFile(temporary);
  return _false;
}

}  // namespace Orvex
