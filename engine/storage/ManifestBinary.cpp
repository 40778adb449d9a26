#include "engine/storage/ManifestBinary.h"

#include <cstring>

#include "engine/common/Print.h"

namespace Orvex {

namespace {

const _byte kMagic[4] = {'O', 'O', 'C', '1'};

// Reads little-endian words and texts, every one checked against the end.
class ManifestCursor {
 public:
  ManifestCursor(const _byte* data, _dword size) : mData(data), mSize(size) {}

  _bool AtEnd() const { return mAt == mSize; }
  _dword Offset() const { return mAt; }
  _bool Word(_dword& value) {
    if (mSize - mAt < 4) return _false;
    value = _dword(mData[mAt]) | _dword(mData[mAt + 1]) << 8 | _dword(mData[mAt + 2]) << 16 |
            _dword(mData[mAt + 3]) << 24;
    mAt += 4;
    return _true;
  }
  // units code units into text (room for kManifestNameLimit + 1), NUL
  // terminated; a NUL inside fails.
  _bool Text(_dword units, _char* text) {
    if (units > kManifestNameLimit) {
      PrintTraceAndError(u"[RM] Manifest name too long : %u units at byte %u", units, mAt);
      return _false;
    }
    if ((mSize - mAt) / 2 < units) return _false;
    const _byte* at = mData + mAt;
    _bool hasNul = _false;
    for (_dword i = 0; i < units; ++i) {
      text[i] = _char(at[2 * i] | at[2 * i + 1] << 8);
      hasNul |= text[i] == 0;
    }
    text[units] = 0;
    mAt += 2 * units;
    return !hasNul;
  }

 private:
  const _byte* mData;
  _dword mSize;
  _dword mAt = 0;
};

_bool Damaged(const ManifestCursor& cursor) {
  PrintTraceAndError(u"[RM] Manifest damaged at byte %u", cursor.Offset());
  return _false;
}

}  // namespace

_bool IsBinaryManifest(const void* data, _dword size) {
  return size >= sizeof(kMagic) && std::memcmp(data, kMagic, sizeof(kMagic)) == 0;
}

_bool ReadBinaryManifest(const _byte* data, _dword size, ManifestContents& contents) {
  ManifestCursor cursor(data, size);
  _dword magic = 0, count = 0, version = 0;
  if (!cursor.Word(magic) || !cursor.Word(count) || !cursor.Word(version)) return Damaged(cursor);
  contents.mVersion = _long(version);
  contents.Reserve(count < size / 32 ? count : size / 32);
  // The list ends after count entries or at a name length of 0; data that
  // end before either are cut short.
  for (_dword i = 0; i < count; ++i) {
    _dword units = 0;
    if (!cursor.Word(units)) return Damaged(cursor);
    if (units == 0) break;
    // Decoded on the stack: the contents allocate only what they keep.
    _char name[kManifestNameLimit + 1];
    _char package[kManifestNameLimit + 1];
    Digest md5;
    _dword length = 0, offset = 0, packageUnits = 0;
    if (!cursor.Text(units, name) || !cursor.Word(md5.mA) || !cursor.Word(md5.mB) || !cursor.Word(md5.mC) ||
        !cursor.Word(md5.mD) || !cursor.Word(length) || !cursor.Word(offset) || !cursor.Word(packageUnits) ||
        !cursor.Text(packageUnits, package)) {
      return Damaged(cursor);
    }
    if (!IsManifestName(name) || (package[0] != 0 && !IsManifestPackage(package))) return _false;
    contents.Set(name, length, _long(offset), md5, package);
  }
  return _true;
}

_bool WriteBinaryManifest(const ManifestContents& contents, ByteBuffer& out) {
  out.Release();
  _bool ok = out.Write(kMagic, sizeof(kMagic)) && out.WriteInt32(_long(contents.Count())) &&
             out.WriteInt32(contents.mVersion);
  for (const auto* entry = contents.GetEntries().Head(); ok && entry != _null; entry = entry->Next()) {
    const ManifestEntry& e = entry->mValue;
    // Checked before the entry is written, because the reader refuses longer names.
    if (e.mName.Length() > kManifestNameLimit || e.mPackage.Length() > kManifestNameLimit) {
      PrintTraceAndError(u"[RM] Manifest name too long : %ls", e.mName.Str());
      ok = _false;
      break;
    }
    ok = out.WriteInt32(_long(e.mName.Length())) && out.WriteText(e.mName.Str(), e.mName.Length()) &&
         out.WriteInt32(_long(e.mMd5.mA)) && out.WriteInt32(_long(e.mMd5.mB)) && out.WriteInt32(_long(e.mMd5.mC)) &&
         out.WriteInt32(_long(e.mMd5.mD)) && out.WriteInt32(_long(e.mLength)) && out.WriteInt32(e.mOffset) &&
         out.WriteInt32(_long(e.mPackage.Length())) && out.WriteText(e.mPackage.Str(), e.mPackage.Length());
  }
  // A failed write leaves an empty buffer, not half a manifest.
  if (!ok) {
    out.Release();
    return _false;
  }
  // Sets the size to the write position, so that it covers just the bytes written.
  return out.Resize(out.CursorOffset());
}

}  // namespace Orvex
