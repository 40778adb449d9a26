/*
 * Installs a folder of game packs into an install directory, copying files and merging a data pack
 * into one that is already there. InstallPreloadPack maps the folder's file names to the game's
 * and calls CopyPack or MergeDataPack for them. A merge works on a copy of the destination, and
 * two scope guards unmount the archives and drop a temporary resource manager before that copy is
 * moved over the original.
 */
#include "launcher/delivery/PreloadPack.h"

#include "engine/common/Array.h"
#include "engine/common/ByteBuffer.h"
#include "engine/common/Kernel.h"
#include "engine/common/Path.h"
#include "engine/common/Print.h"
#include "engine/common/String.h"
#include "engine/platform/FileSystem.h"
#include "engine/storage/IDataArchive.h"
#include "engine/storage/IResourceManager.h"
#include "engine/storage/ResourceManager.h"
#include "launcher/delivery/LoaderSource.h"

namespace Orvex {

namespace {

// The kernel's resource manager, made for the merge when there is none and
// destroyed after it.
class MergeManager {
 public:
  // mOwned is computed from mManager, which works because mManager is declared first and members
  // are initialised in declaration order. A manager that existed before is used but not destroyed.
  MergeManager() : mManager(gKernel->GetResourceManager()), mOwned(mManager == _null) {
    if (mOwned) mManager = GetOrCreateResourceManager();
  }
  ~MergeManager() {
    if (mOwned) mManager->Destroy();
  }
  MergeManager(const MergeManager&) = delete;
  MergeManager& operator=(const MergeManager&) = delete;

  IResourceManager* operator->() { return mManager; }

 private:
  IResourceManager* mManager;
  _bool mOwned;
};

// An archive mounted for the merge, unmounted (and so closed) on every path.
class MountedArchive {
 public:
  // The archive may be null when opening failed; the bool operator reports that and Close skips
  // it.
  MountedArchive(MergeManager& manager, IDataArchive* archive) : mManager(manager), mArchive(archive) {}
  ~MountedArchive() { Close(); }
  MountedArchive(const MountedArchive&) = delete;
  MountedArchive& operator=(const MountedArchive&) = delete;

  IDataArchive* operator->() { return mArchive; }
  explicit operator bool() const { return mArchive != _null; }
  void Close() {
    if (mArchive != _null) mManager->UnmountArchive(mArchive);
    // Clearing the pointer keeps the destructor from unmounting the archive a second time after an
    // explicit Close.
    mArchive = _null;
  }

 private:
  MergeManager& mManager;
  IDataArchive* mArchive;
};

_bool CollectName(StringPtr name, void* user, void*) {
  static_cast<Array<String>*>(user)->Add(String(name));
  return _true;
}

// Each item read whole (unpacked) and written under its name with the
// checksum it was stored with.
_bool CopyItems(MergeManager& manager, IDataArchive& source, IDataArchive& destination) {
  // The names are gathered first, so no stream is opened while the archive is still being
  // enumerated.
  Array<String> names;
  source.Enumerate(CollectName, &names, _null);
  for (_dword i = 0; i < names.Count(); ++i) {
    IDataStream* stream = source.OpenStream(names[i]);
    ByteBuffer bytes;
    const _bool read = stream != _null && stream->ReadAll(bytes, _true);
    // The checksum is fetched before the stream is released, and the release happens whether or
    // not the read worked.
    const Digest checksum = stream != _null ? stream->GetChecksum() : Digest{};
    if (stream != _null) manager->Release(stream);
    if (!read || !destination.WriteItem(names[i], bytes.Data(), bytes.Size(), checksum)) {
      PrintTraceAndError(u"[MC] Preload item %ls not merged", names[i].Str());
      // Items written so far remain in the destination, which is harmless to the game's pack
      // because MergeDataPack passes a work copy and discards it on failure.
      return _false;
    }
  }
  return _true;
}

_bool CopyPack(StringPtr source, StringPtr target) {
  // A missing source counts as success, so a folder may bring just some of the packs.
  if (!FileExists(source)) return _true;
  if (CopyFileTo(source, target)) return _true;
  PrintTraceAndError(u"[MC] Preload file %ls not copied to %ls", String(source).Str(), String(target).Str());
  return _false;
}

}  // namespace

_bool MergeDataPack(StringPtr source, StringPtr destination) {
  const String work = String(destination) + u".merge";
  // Clears away a work file that an interrupted merge may have left.
  RemoveFile(work);
  if (!CopyFileTo(destination, work)) {
    PrintTraceAndError(u"[MC] Data pack %ls cannot be copied for the merge", String(destination).Str());
    return _false;
  }
  _bool merged = _false;
  {
    // Locals are destroyed in reverse order, so both archives are unmounted while the manager they
    // refer to still exists.
    MergeManager manager;
    MountedArchive from(manager, manager->OpenHashArchive(u"", source, _false, 0, 0));
    MountedArchive into(manager, manager->OpenHashArchive(PathDirectory(destination), work, _true, 0, 0));
    // The archives are dereferenced only after both have tested non-null.
    merged = from && into && CopyItems(manager, *from.operator->(), *into.operator->());
    // Closed before the move: the copy's header is complete only then.
  }
  if (merged && MoveFileTo(work, destination)) return _true;
  PrintTraceAndError(u"[MC] Preload pack %ls not merged into %ls", String(source).Str(), String(destination).Str());
  RemoveFile(work);
  return _false;
}

_bool InstallPreloadPack(StringPtr folder, StringPtr directory, StringPtr appName) {
  String from(folder);
  from.TrimRight(u"\\/");
  // For the folder "packs\\winter\\" the base is "winter", and the data pack is looked for at
  // "packs\\winter\\winter.ood".
  const String base = PathFileName(from);
  if (base.IsEmpty() || String(appName).IsEmpty() || !DirectoryExists(from)) {
    PrintTraceAndError(u"[MC] No preload pack in %ls", from.Str());
    return _false;
  }
  const String into = String(directory) + u"\\";
  const String packs = from + u"\\" + base;
  const String game = into + appName;

  _bool done = CopyPack(from + u"\\" + kLoaderFileName, into + kLoaderFileName);
  // The copy stands to the left of "&& done" so that it runs even after an earlier failure. The
  // result is false if one step failed, yet the other files are still installed.
  done = CopyPack(packs + u".oob", game + u".oob") && done;
  done = CopyPack(packs + u".ooc", game + u".ooc") && done;
  const String pack = packs + u".ood";
  if (FileExists(pack)) {
    // Only an existing data pack is merged; without one there is nothing to keep and a plain copy
    // will do.
    done = (FileExists(game + u".ood") ? MergeDataPack(pack, game + u".ood") : CopyPack(pack, game + u".ood")) && done;
  }
  PrintTrace(u"[MC] Preload pack %ls installed: %d", from.Str(), _long(done));
  return done;
}

}  // namespace Orvex
