/*
 * Transfers items between archives by first taking the source's names and then handling them one
 * at a time. Two disk archives go through a file copy; other pairs go through a stream, whose
 * bytes are written to the destination with the stream's checksum. A failed item does not stop the
 * loop, and no result reaches the caller.
 */
#include "engine/storage/ArchiveCopy.h"

#include "engine/common/Array.h"
#include "engine/common/NamedByteBuffer.h"
#include "engine/common/String.h"
#include "engine/platform/FileSystem.h"
#include "engine/storage/ArchiveName.h"
#include "engine/storage/Compression.h"
#include "engine/storage/DataStream.h"
#include "engine/storage/DiskArchive.h"
#include "engine/storage/IDataArchive.h"

namespace Orvex {

namespace {

_bool CopyItem(IDataArchive& source, IDataArchive& destination, const String& name) {
  IDataStream* stream = source.OpenStream(name);
  if (stream == _null) return _false;
  const Digest checksum = stream->GetChecksum();
  NamedByteBuffer bytes;
  const _byte* data = stream->GetBuffer();
  _dword length = stream->GetLength();
  _bool ok = _true;
  // A stream that has its bytes in memory is written straight from there. Chunk items take this
  // branch even then, because they need a copy that can be decompressed.
  if (data == _null || source.GetType() == _ARCHIVE_CHUNK) {
    ok = stream->ReadAll(bytes, _false) && (source.GetType() != _ARCHIVE_CHUNK || DecompressBuffer(bytes));
    data = bytes.Data();
    length = bytes.Size();
  }
  ok = ok && destination.WriteItem(name, data, length, checksum);
  // The data may still point into the stream, so the release has to follow WriteItem.
  ReleaseStream(stream);
  return ok;
}

// Between two disk archives an item is a file, copied as a file.
_bool CopyFile(IDataArchive& source, IDataArchive& destination, const String& name) {
  // The casts hold only because the caller picks this path when both types are _ARCHIVE_DISK.
  const String file = static_cast<DiskArchive&>(source).ExistingItemFile(name);
  return !file.IsEmpty() && CopyFileTo(file, static_cast<DiskArchive&>(destination).ItemFile(name));
}

}  // namespace

void CopyArchiveItems(IDataArchive& source, IDataArchive& destination, _bool move) {
  const _dword type = destination.GetType();
  if (type == _ARCHIVE_CHUNK || type == _ARCHIVE_RESERVED) return;
  // A move removes items from the source, which cannot happen while its
  // table is being walked: the names are taken first.
  Array<String> names;
  ListItemNames(source, names);
  const _bool files = type == _ARCHIVE_DISK && source.GetType() == _ARCHIVE_DISK;
  for (const String& name : names) {
    const _bool copied = files ? CopyFile(source, destination, name) : CopyItem(source, destination, name);
    if (copied && move) source.RemoveItem(name);
  }
}

}  // namespace Orvex
