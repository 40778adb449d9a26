/*
 * Opens an archive by its first four bytes, then lists and reads its items through the common
 * archive interface. Open reads the whole file into mImage, creates the matching reader and must
 * have succeeded before Items or Read, since both use mArchive unchecked. Items pairs a display
 * name with the key the archive knows, and Read takes such an item back and opens it by that key.
 */
#include "tools/mctool/ToolArchive.h"

#include <algorithm>
#include <cstring>

#include "engine/common/Array.h"
#include "engine/common/NamedByteBuffer.h"
#include "engine/storage/ArchiveName.h"
#include "engine/storage/DataStream.h"
#include "engine/storage/HashArchive.h"
#include "engine/storage/MemArchive.h"
#include "engine/storage/ZipArchive.h"
#include "tools/mctool/ToolFiles.h"
#include "tools/mctool/ToolText.h"

namespace Orvex {

bool ToolArchive::Open(const std::u16string& path, std::string& error) {
  if (!ReadToolFile(path, mImage, error)) return false;
  const std::string quoted = "'" + ToolUtf8(path) + "'";
  if (mImage.size() >= 4 && std::memcmp(mImage.data(), "PSH\0", 4) == 0) {
    auto* archive = new HashArchive(_null, u"");
    mArchive.reset(archive);
    mKind = "hash archive";
    if (!archive->Open(path.c_str(), _false, 0, 0)) {
      error = quoted + " is not a readable hash archive";
      return false;
    }
    // The hash archive opened the file itself by its path, so the image served only to show the
    // first bytes. The other two kinds load from mImage and keep it.
    mImage.clear();
    return true;
  }
  if (mImage.size() >= 4 && std::memcmp(mImage.data(), "PK\3\4", 4) == 0) {
    auto* archive = new ZipArchive(_null, u"", u"");
    mArchive.reset(archive);
    mKind = "zip file";
    if (!archive->LoadMemory(mImage.data(), _dword(mImage.size()))) {
      error = quoted + " is not a readable zip file";
      return false;
    }
    return true;
  }
  auto* archive = new MemArchive(_null, u"", u"");
  mArchive.reset(archive);
  mKind = "memory image";
  // A file with neither mark ends up here, so a failed load means it is none of the three kinds.
  if (mImage.empty() || !archive->Load(mImage.data(), _dword(mImage.size()))) {
    error = quoted + " is no hash archive, zip file or memory image";
    return false;
  }
  return true;
}

std::vector<ToolArchive::Item> ToolArchive::Items() {
  Array<String> keys;
  ListItemNames(*mArchive, keys);
  std::vector<Item> items;
  auto* hash = mArchive->GetType() == _ARCHIVE_HASH ? static_cast<HashArchive*>(mArchive.get()) : nullptr;
  for (const String& key : keys) {
    Item item{std::u16string(key.Str(), key.Length()), std::u16string(key.Str(), key.Length())};
    String stored;
    if (hash != nullptr) {
      // Without a stored name the key is shown minus its first character, while mKey keeps it
      // whole for OpenStream.
      item.mName = hash->GetStoredName(key, stored) ? std::u16string(stored.Str(), stored.Length())
                                                    : item.mKey.substr(1);
    }
    items.push_back(item);
  }
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.mName < b.mName; });
  return items;
}

bool ToolArchive::Read(const Item& item, std::vector<_byte>& bytes) {
  IDataStream* stream = mArchive->OpenStream(item.mKey.c_str());
  if (stream == _null) return false;
  NamedByteBuffer buffer;
  const bool read = stream->ReadAll(buffer, _false);
  // Released before the result is returned, so a failed read does not leave the stream open.
  ReleaseStream(stream);
  bytes.assign(buffer.Data(), buffer.Data() + buffer.Size());
  return read;
}

}  // namespace Orvex
