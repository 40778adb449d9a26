/*
 * Packs an archive's items into one compressed block and unpacks such a block again. Writing lists
 * the names, reads each item through its stream, appends it and compresses the result. Reading
 * decompresses, lets ParseImage check everything and note where each item's data lie, and only
 * then calls the receiver. This split into two passes is what keeps a damaged image from being
 * half loaded.
 */
#include "engine/storage/MemoryImage.h"

#include <cstring>

#include "engine/common/Array.h"
#include "engine/common/NamedByteBuffer.h"
#include "engine/common/Print.h"
#include "engine/common/String.h"
#include "engine/storage/ArchiveName.h"
#include "engine/storage/Compression.h"
#include "engine/storage/DataStream.h"
#include "engine/storage/IDataArchive.h"

namespace Orvex {

namespace {

// An item named "ab" with 3 data bytes takes 4 + 6 + 4 + 3 = 17 bytes.
_bool AppendItem(ByteBuffer& image, const String& name, const ByteBuffer& data) {
  const _char terminator = 0;
  return image.WriteInt32(_long(name.Length())) && image.WriteText(name.Str(), name.Length()) &&
         image.WriteText(&terminator, 1) && image.WriteInt32(_long(data.Size())) &&
         image.Write(data.Data(), data.Size());
}

// Copied rather than cast, since a word may start at any byte after data of odd length.
_dword ReadWord(const _byte* at) {
  _dword value;
  std::memcpy(&value, at, sizeof(value));
  return value;
}

struct ImageItem {
  String mName;
  _dword mOffset = 0;
  _dword mLength = 0;
};

_bool Damaged(_dword offset) {
  PrintTraceAndError(u"[RM] Memory archive image damaged at byte %u", offset);
  return _false;
}

// Checks the whole image and lists its items.
_bool ParseImage(const _byte* bytes, _dword size, Array<ImageItem>& items) {
  _dword at = 0;
  while (at < size) {
    if (size - at < 4) return Damaged(at);
    const _qword units = ReadWord(bytes + at);
    // 64 bits keep this from wrapping: a stored length of 0xFFFFFFFF gives 0x200000000 bytes and
    // fails the next check.
    const _qword nameBytes = (units + 1) * sizeof(_char);
    // The extra 4 bytes are the data length word, so it can be read below without another check.
    if (units == 0 || size - at - 4 < nameBytes + 4) return Damaged(at);
    ImageItem item;
    Array<_char> name;
    for (_dword i = 0; i <= units; ++i) {
      _char unit;
      std::memcpy(&unit, bytes + at + 4 + i * sizeof(_char), sizeof(unit));
      // A zero must stand at the last position and nowhere before it.
      if ((unit == 0) != (i == units)) return Damaged(at);
      name.Add(unit);
    }
    item.mName = String(name.begin(), _dword(units));
    if (!IsContainedName(item.mName)) return Damaged(at);
    at += 4 + _dword(nameBytes);
    item.mLength = ReadWord(bytes + at);
    at += 4;
    // Compared with what is left rather than added to the position, which could wrap. The log
    // gives the position of the length word itself.
    if (item.mLength > size - at) return Damaged(at - 4);
    item.mOffset = at;
    at += item.mLength;
    items.Add(item);
  }
  return _true;
}

}  // namespace

void WriteMemoryImage(IDataArchive& archive, ByteBuffer& image) {
  image.Release();
  Array<String> names;
  ListItemNames(archive, names);
  for (const String& name : names) {
    IDataStream* stream = archive.OpenStream(name);
    // Items that cannot be opened are skipped; only a failed append gives up the whole image.
    if (stream == _null) continue;
    NamedByteBuffer data;
    const _bool loaded = stream->ReadAll(data, _true);
    ReleaseStream(stream);
    if (loaded && data.Size() != 0 && !AppendItem(image, name, data)) {
      image.Release();
      return;
    }
  }
  const _dword used = image.CursorOffset();
  if (used == 0) {
    image.Release();
    return;
  }
  // Brings the buffer to the bytes written before compression, which works on the whole buffer.
  image.Resize(used);
  CompressBuffer(image, kCompress7z);
}

_bool ReadMemoryImage(const void* data, _dword length, MemoryImageItem item, void* user) {
  ByteBuffer image;
  if (!image.Attach(data, length, _false) || !DecompressBuffer(image)) return _false;
  Array<ImageItem> items;
  if (!ParseImage(image.Data(), image.Size(), items)) return _false;
  // The data pointer leads into the local image buffer, so the receiver must copy what it wants to
  // keep.
  for (const ImageItem& entry : items) item(entry.mName, image.Data() + entry.mOffset, entry.mLength, user);
  return _true;
}

}  // namespace Orvex
