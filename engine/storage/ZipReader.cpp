/*
 * Walks the local headers of a zip file, checks and unpacks the wanted entries, then hands them to
 * a callback in a second pass. Each accepted entry is kept as an offset, either into the caller's
 * data or into one growing buffer of inflated bytes. Since callbacks start after the walk has
 * ended well, a refusal midway leaves the receiver untouched.
 */
#include "engine/storage/ZipReader.h"

#include <zlib.h>

#include "engine/common/Array.h"
#include "engine/common/ByteBuffer.h"
#include "engine/common/Memory.h"
#include "engine/common/Path.h"
#include "engine/common/Print.h"
#include "engine/common/String.h"
#include "engine/common/StringEncoding.h"
#include "engine/storage/ArchiveName.h"

namespace Orvex {

namespace {

constexpr _dword kLocalHeader = 0x04034B50;
constexpr _dword kCentralHeader = 0x02014B50;
constexpr _dword kHeaderSize = 30;
constexpr _dword kRefusedFlags = 0x01 | 0x08 | 0x80;  // encrypted, sizes after the data, unknown
constexpr _dword kNameLimit = 1023;
// Deflate expands at most about 1032 to 1.
constexpr _qword kMostInflation = 1032;

_dword Half(const _byte* at) { return _dword(at[0]) | _dword(at[1]) << 8; }
// Little-endian on every host and without alignment needs: bytes 50 4B 03 04 give the halves
// 0x4B50 and 0x0403, so 0x04034B50.
_dword Word(const _byte* at) { return Half(at) | Half(at + 2) << 16; }

_bool Refuse(const _char* format, _dword value, _dword offset) {
  PrintTraceAndError(format, value, offset);
  return _false;
}

_bool Damaged(StringPtr name) {
  PrintTraceAndError(u"[RM] Zip entry damaged : %ls", name.Str());
  return _false;
}

_bool NameOf(const _byte* bytes, _dword length, String& name) {
  if (length == 0) return _false;
  _dword units = 0;
  _char* wide = StringEncoding::Utf8ToWide(_null, 0, reinterpret_cast<const _chara*>(bytes), _long(length), &units);
  if (wide == _null) return _false;
  name.Assign(wide, units);
  HeapFree(wide);
  // The last test refuses a name whose length changed on its way into the String.
  return units != 0 && units <= kNameLimit && name.Length() == units;
}

_bool Inflate(const _byte* source, _dword length, ByteBuffer& out, _dword size) {
  // zlib rejects a null output pointer, so an entry of size 0 needs a place to point at, with no
  // room to write.
  _byte spare = 0;
  if (size != 0 && !out.Create(size)) return _false;
  z_stream stream = {};
  // Negative window bits select raw deflate, because zip entries carry no zlib header.
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return _false;
  stream.next_in = const_cast<_byte*>(source);
  stream.avail_in = length;
  stream.next_out = size != 0 ? out.Data() : &spare;
  stream.avail_out = size != 0 ? size : 0;
  const int result = inflate(&stream, Z_FINISH);
  // Room for output is exactly size: a longer stream cannot reach its end, and a shorter one
  // misses the total.
  const _bool ok = result == Z_STREAM_END && stream.total_out == size;
  inflateEnd(&stream);
  return ok;
}

struct Entry {
  String mName;
  _dword mOffset;  // of the plain bytes, in the data or among the inflated bytes
  _bool mInflated;
  _dword mLength;
  _dword mCrc;
};

}  // namespace

_bool ReadZipEntries(const _byte* data, _dword size, StringPtr extension, ZipEntryCallback callback, void* user) {
  if (size <= kHeaderSize) {
    PrintTraceAndError(u"[RM] Zip data too short : %u bytes", size);
    return _false;
  }
  Array<Entry> entries;
  ByteBuffer inflated;  // every inflated entry, one after another
  _dword at = 0;
  while (size - at >= kHeaderSize) {
    const _byte* header = data + at;
    const _dword signature = Word(header);
    if (signature == kCentralHeader) break;
    if (signature != kLocalHeader) return Refuse(u"[RM] Zip record 0x%x unknown at byte %u", signature, at);
    const _dword flags = Half(header + 6);
    const _dword method = Half(header + 8);
    if ((flags & kRefusedFlags) != 0) return Refuse(u"[RM] Zip entry flags 0x%x refused at byte %u", flags, at);
    if (method != 0 && method != 8) return Refuse(u"[RM] Zip entry method %u refused at byte %u", method, at);
    const _dword crc = Word(header + 14);
    const _dword packed = Word(header + 18);
    const _dword plain = Word(header + 22);
    const _dword nameLength = Half(header + 26);
    // Summed in 64 bits so the bounds check cannot wrap. A header at 0 with a 5-byte name, no
    // extra field and 10 packed bytes gives start 35 and the next header at 45.
    const _qword start = _qword(at) + kHeaderSize + nameLength + Half(header + 28);
    if (start + packed > size) return Refuse(u"[RM] Zip entry runs past the end (%u bytes) at byte %u", packed, at);
    Entry entry = {String(), _dword(start), _false, plain, crc};
    if (!NameOf(header + kHeaderSize, nameLength, entry.mName)) {
      return Refuse(u"[RM] Zip entry name of %u bytes refused at byte %u", nameLength, at);
    }
    // Moves on before the skips below, which would otherwise loop forever. It stays within size,
    // so size - at cannot wrap.
    at = _dword(start + packed);
    const _char last = entry.mName[entry.mName.Length() - 1];
    if (last == u'/' || last == u'\\') continue;  // a directory
    if (!IsContainedName(entry.mName)) return _false;
    if (!extension.IsEmpty() && String::Compare(PathExtension(entry.mName), extension, _false) != 0) continue;
    const _byte* bytes = data + start;
    if (method == 0 && packed != plain) {
      return Damaged(entry.mName);
    } else if (method == 8) {
      ByteBuffer one;
      // The ratio is tested before Inflate allocates: 10 packed bytes may declare at most 11344
      // plain ones.
      if (plain > packed * kMostInflation + 1024 || !Inflate(bytes, packed, one, plain) ||
          _dword(crc32(0, one.Data(), plain)) != crc || !inflated.Append(one.Data(), plain)) {
        return Damaged(entry.mName);
      }
      // An offset rather than a pointer, as a later Append may move the buffer.
      entry.mOffset = inflated.Size() - plain;
      entry.mInflated = _true;
    } else if (_dword(crc32(0, bytes, plain)) != crc) {
      return Damaged(entry.mName);
    }
    entries.Add(entry);
  }
  for (const Entry& entry : entries) {
    const _byte* bytes = (entry.mInflated ? inflated.Data() : data) + entry.mOffset;
    callback(entry.mName, bytes, entry.mLength, entry.mCrc, user);
  }
  return _true;
}

}  // namespace Orvex
