#include "engine/storage/ArchiveCopy.h"

#include "engine/common/Array.h"
#include "engine/common/NamedByteBuffer.h"
#include "engine/common/String.h"
#include "engine/storage/ArchiveName.h"
#include "engine/storage/Compression.h"
#include "engine/storage/DataStream.h"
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
  if (data == _null || source.GetType() == _ARCHIVE_CHUNK) {
    ok = stream->ReadAll(bytes, _false) && (source.GetType() != _ARCHIVE_CHUNK || DecompressBuffer(bytes));
    data = bytes.Data();
    length = bytes.Size();
  }
  ok = ok && destination.WriteItem(name, data, length, checksum);
  ReleaseStream(stream);
  return ok;
}

}  // namespace

void CopyArchiveItems(IDataArchive& source, IDataArchive& destination, _bool move) {
  const _dword type = destination.GetType();
  if (type == _ARCHIVE_CHUNK || type == _ARCHIVE_RESERVED) return;
  // A move removes items from the source, which cannot happen while its
  // table is being walked: the names are taken first.
  Array<String> names;
  ListItemNames(source, names);
  for (const String& name : names) {
    if (CopyItem(source, destination, name) && move) source.RemoveItem(name);
  }
}

}  // namespace Orvex
