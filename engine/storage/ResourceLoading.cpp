// Loading whole resources, and copying, moving and comparing them.

#include <cstring>

#include "engine/common/Path.h"
#include "engine/common/Print.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/WholeFile.h"
#include "engine/storage/DataStream.h"
#include "engine/storage/ResourceManager.h"

namespace Orvex {

// "[RM] Load resource failed : %ls" and the names being loaded around it,
// innermost first; the failure count grows by their number.
void ResourceManager::ReportLoadFailure(StringPtr name) {
  PrintTraceAndError(u"[RM] Load resource failed : %ls", name.Str());
  // The stack is read top first by taking it apart and putting it back.
  Array<String> names;
  // With b being loaded from within a, names becomes {b, a}: b is printed as [0] and a as [1].
  while (!mLoadStack.IsEmpty()) {
    names.Add(mLoadStack.Top());
    mLoadStack.Pop();
  }
  for (_dword i = 0; i < names.Count(); ++i) {
    if (i == 0) {
      PrintTraceAndError(u"[RM] Load Stack : [0] %ls", names[i].Str());
    } else {
      PrintTraceAndError(u"[RM] +----------- [%d] %ls", _long(i), names[i].Str());
    }
  }
  // Pushed back from the end of names, outermost first, so that the innermost name is on top again
  // and the Pop in LoadResourceObject still meets its own entry.
  for (_dword i = names.Count(); i > 0; --i) mLoadStack.Push(names[i - 1]);
  // Failures met while printing is off are not counted, which the .info attempt in
  // LoadResourceObject relies on.
  if (IsPrintEnabled()) mFailureCount += names.Count();
}

_bool ResourceManager::LoadResource(StringPtr name, NamedByteBuffer& buffer, _bool decompress) {
  LockScope hold(&mLock);
  IDataStream* stream = OpenResource(name);
  if (stream == _null) {
    ReportLoadFailure(name);
    return _false;
  }
  // The buffer takes the name the stream reports, which may differ from the one asked for, and
  // keeps it even when the read below fails.
  buffer.SetName(stream->GetName());
  const _bool loaded = stream->ReadAll(buffer, decompress);
  if (!loaded) PrintTraceAndError(u"[RM] Mapping resource failed : %ls", name.Str());
  ReleaseStream(stream);
  return loaded;
}

// The object loads itself with its name on the load stack, so loads it
// makes in turn report where they come from.
_bool ResourceManager::LoadResourceObject(StringPtr name, IResourceObject& object, NamedByteBuffer& info,
                                          _dword flag) {
  LockScope hold(&mLock);
  IDataStream* stream = OpenResource(name);
  if (stream != _null) {
    object.SetResourceName(stream->GetName());
    mLoadStack.Push(String(name));
    const _bool loaded = object.LoadFromStream(stream, flag);
    // Popped whatever the outcome, to keep the stack balanced; info stays untouched on this path.
    mLoadStack.Pop();
    if (!loaded) PrintTraceAndError(u"[RM] Mapping resource failed : %ls", name.Str());
    ReleaseStream(stream);
    return loaded;
  }
  // Without the resource itself, its .info companion is tried quietly, since its absence is no
  // failure of its own. A true result from here means that info was filled and the object was not
  // loaded. The print setting is restored before ReportLoadFailure, which would otherwise neither
  // print nor count.
  const _bool printing = IsPrintEnabled();
  SetPrintEnabled(_false);
  const _bool found = LoadResource(String(name) + u".info", info, _true);
  SetPrintEnabled(printing);
  if (found) {
    info.SetName(PathWithoutExtension(info.Name()));
    return _true;
  }
  ReportLoadFailure(name);
  return _false;
}

_bool ResourceManager::TransferResource(StringPtr source, StringPtr destination, _bool move) {
  // The lock is recursive and stays held to the end, so even the file writing that Write does
  // after its own scope runs under it here.
  LockScope hold(&mLock);
  if (mArchives.IsEmpty()) {
    return move ? MoveFileTo(CanonicalPath(source), CanonicalPath(destination))
                : CopyFileTo(CanonicalPath(source), CanonicalPath(destination));
  }
  IDataStream* stream = OpenResource(source);
  if (stream == _null) return _false;
  NamedByteBuffer bytes;
  const Digest checksum = stream->GetChecksum();
  // Bytes are taken as stored, not decompressed, and written with the checksum the stream gave.
  // The stream is released before the destination is written or the source removed.
  const _bool read = stream->ReadAll(bytes, _false);
  ReleaseStream(stream);
  if (!read || !WriteResource(destination, bytes.Data(), bytes.Size(), checksum)) return _false;
  // When the removal fails, a move returns false although the destination has already been
  // written.
  return !move || RemoveResource(source);
}

_bool ResourceManager::CopyResource(StringPtr source, StringPtr destination) {
  return TransferResource(source, destination, _false);
}

_bool ResourceManager::MoveResource(StringPtr source, StringPtr destination) {
  return TransferResource(source, destination, _true);
}

// False means either different contents or a resource that could not be loaded. With archives
// mounted the decompressed bytes are compared, so two resources stored differently can still be
// equal.
_bool ResourceManager::CompareResources(StringPtr a, StringPtr b) {
  LockScope hold(&mLock);
  if (mArchives.IsEmpty()) return CompareFiles(CanonicalPath(a), CanonicalPath(b));
  NamedByteBuffer first, second;
  if (!LoadResource(a, first, _true) || !LoadResource(b, second, _true)) return _false;
  // Sizes are compared first so that memcmp never reads past the shorter buffer.
  return first.Size() == second.Size() &&
         (first.Size() == 0 || std::memcmp(first.Data(), second.Data(), first.Size()) == 0);
}

}  // namespace Orvex
