#pragma once

#include "engine/common/ByteBuffer.h"
#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"
#include "engine/platform/Md5.h"

namespace Orvex {

// Called per entry in insertion order.
using ManifestCallback = void (*)(StringPtr name, _dword length, _long offset, const Digest& md5,
                                  StringPtr package, void* user1, void* user2);

// The list of a game version's resources: per resource its name, MD5 value,
// length, offset inside a package file (or -1) and that package's name.
// Names are turned into item keys as hash archives do.
class IResourceManifest {
 public:
  virtual void Destroy() = 0;
  virtual String GetVersionText() const = 0;
  // Stored without a leading "v".
  virtual void SetVersionText(StringPtr text) = 0;
  virtual String GetBase() const = 0;
  virtual void SetBase(StringPtr text) = 0;
  virtual _dword GetTotalSize() const = 0;
  // Either form (binary when the data start with "OOC1"); true when at
  // least one entry was read. Damaged data keep what was there before.
  virtual _bool LoadText(const ByteBuffer& buffer) = 0;
  // Only the binary form.
  virtual _bool LoadBinary(const ByteBuffer& buffer) = 0;
  // A resource, through the resource manager (decompressed), then LoadText.
  virtual _bool Load(StringPtr name) = 0;
  virtual _bool SaveText(StringPtr path) = 0;
  virtual _bool GetEntry(StringPtr name, _dword& length, _long& offset, Digest& md5, String& package) const = 0;
  virtual _bool GetLength(StringPtr name, _dword& length) const = 0;
  virtual _bool HasEntry(StringPtr name) const = 0;
  virtual void SetEntry(StringPtr name, _dword length, _long offset, const Digest& md5, StringPtr package) = 0;
  virtual _bool RemoveEntry(StringPtr name) = 0;
  // Empties everything, the version text included.
  virtual void Clear() = 0;
  virtual _dword GetEntryCount() const = 0;
  virtual _dword GetPackageCount() const = 0;
  virtual String GetPackage(_dword index) const = 0;
  virtual _bool HasPackage(StringPtr name) const = 0;
  virtual _dword Enumerate(ManifestCallback callback, void* user1, void* user2) const = 0;
  // The binary form, written through "<path>.tmp".
  virtual _bool SaveBinary(StringPtr path) = 0;

 protected:
  virtual ~IResourceManifest() = default;
};

}  // namespace Orvex
