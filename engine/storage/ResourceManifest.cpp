/*
 * Holds a manifest in memory, loads and saves it as text or binary, and answers queries by
 * resource name. Load fetches the bytes through the resource manager or from a plain file, and
 * LoadText and LoadBinary pass them to Parse, which fills mContents. The queries, Enumerate and
 * the save methods read mContents, while mVersionText is kept in step with its version. No lock is
 * taken here, so callers must keep loading and clearing apart from reading.
 */
#include "engine/storage/ResourceManifest.h"

#include "engine/common/Kernel.h"
#include "engine/common/NamedByteBuffer.h"
#include "engine/common/Print.h"
#include "engine/common/StringFormatter.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/WholeFile.h"
#include "engine/storage/Compression.h"
#include "engine/storage/IResourceManager.h"
#include "engine/storage/ManifestBinary.h"
#include "engine/storage/ManifestText.h"
#include "engine/storage/ManifestContents.h"

namespace Orvex {

ResourceManifest::ResourceManifest() {
  // The first manifest becomes the kernel's index and later ones leave it in place. When it is
  // destroyed the entry goes back to null; no other living manifest steps in.
  if (gKernel->GetResourceIndex() == _null) gKernel->SetResourceIndex(this);
}

ResourceManifest::~ResourceManifest() {
  if (gKernel->GetResourceIndex() == this) gKernel->SetResourceIndex(_null);
}

void ResourceManifest::SetVersionText(StringPtr text) {
  // A leading lower-case v is skipped, so "v12" is stored as "12" and the numeric version is taken
  // from that.
  mVersionText = text.Str() + (text[_dword(0)] == u'v' ? 1 : 0);
  mContents.mVersion = ManifestVersion(mVersionText);
}

// Parsed into fresh contents that replace the old ones only when the whole
// data were read.
_bool ResourceManifest::Parse(const ByteBuffer& buffer, _bool binary) {
  const _qword start = Clock::Counter();
  ManifestContents parsed;
  const _bool read = binary ? ReadBinaryManifest(buffer.Data(), buffer.Size(), parsed)
                            : ReadTextManifest(buffer.Data(), buffer.Size(), parsed);
  if (!read) return _false;
  // After the swap, parsed holds the old contents and frees them on return. The version text below
  // must come after it, to be made from the new version.
  mContents.Swap(parsed);
  mVersionText = StringFormatter::Format(u"%d", mContents.mVersion);
  PrintTrace(binary ? u"[RM] Load manifest(bin) costs %3.2f ms" : u"[RM] Load manifest(txt) costs %3.2f ms",
             Clock::ElapsedMilliseconds(start, Clock::Counter()));
  // A manifest that was read but has no entries also returns false, and by then it has already
  // replaced the old contents.
  return mContents.Count() > 0;
}

// Despite its name this takes either form, choosing by the data itself; LoadBinary refuses
// anything that is not binary.
_bool ResourceManifest::LoadText(const ByteBuffer& buffer) {
  return Parse(buffer, IsBinaryManifest(buffer.Data(), buffer.Size()));
}

_bool ResourceManifest::LoadBinary(const ByteBuffer& buffer) {
  return IsBinaryManifest(buffer.Data(), buffer.Size()) && Parse(buffer, _true);
}

_bool ResourceManifest::Load(StringPtr name) {
  NamedByteBuffer buffer;
  IResourceManager* manager = gKernel->GetResourceManager();
  // Without a manager the file is read directly and decompressed here, so a manifest can be loaded
  // before any manager exists.
  const _bool loaded = manager != _null ? manager->LoadResource(name, buffer, _true)
                                        : ReadWholeFile(name, buffer) && DecompressBuffer(buffer);
  return loaded && LoadText(buffer);
}

_bool ResourceManifest::SaveText(StringPtr path) { return WriteTextManifest(mContents, path); }

_bool ResourceManifest::SaveBinary(StringPtr path) {
  ByteBuffer bytes;
  if (!WriteBinaryManifest(mContents, bytes)) return _false;
  // The bytes go to a neighbouring file that is moved into place only once completely written, so
  // a failed write leaves an existing manifest as it was. The temporary file is removed when
  // either step fails.
  const String temporary = String(path) + u".tmp";
  if (WriteWholeFile(temporary, bytes.Data(), bytes.Size()) && MoveFileTo(temporary, path)) return _true;
  RemoveFile(temporary);
  return _false;
}

// The output arguments are set only when the name is found; otherwise they keep the caller's
// values.
_bool ResourceManifest::GetEntry(StringPtr name, _dword& length, _long& offset, Digest& md5,
                                 String& package) const {
  const ManifestEntry* entry = mContents.Find(name);
  if (entry == _null) return _false;
  length = entry->mLength;
  offset = entry->mOffset;
  md5 = entry->mMd5;
  package = entry->mPackage;
  return _true;
}

_bool ResourceManifest::GetLength(StringPtr name, _dword& length) const {
  const ManifestEntry* entry = mContents.Find(name);
  if (entry == _null) return _false;
  length = entry->mLength;
  return _true;
}

void ResourceManifest::Clear() {
  mContents.Clear();
  mVersionText = String();
}

// An index past the end gives an empty string.
String ResourceManifest::GetPackage(_dword index) const {
  const Array<String>& packages = mContents.Packages();
  return index < packages.Count() ? packages[index] : String();
}

_dword ResourceManifest::Enumerate(ManifestCallback callback, void* user1, void* user2) const {
  // A null callback just asks for the number of entries.
  if (callback == _null) return mContents.Count();
  _dword count = 0;
  // The next entry is read after the callback returns, so the callback must not clear or reload
  // this manifest.
  for (const auto* entry = mContents.GetEntries().Head(); entry != _null; entry = entry->Next(), ++count) {
    const ManifestEntry& e = entry->mValue;
    callback(e.mName, e.mLength, e.mOffset, e.mMd5, e.mPackage, user1, user2);
  }
  return count;
}

}  // namespace Orvex
