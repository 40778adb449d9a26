/*
 * Puts the IResourceManifest interface over a ManifestContents table. Queries and edits of
 * entries, packages, base text and total size go straight to that table, while the version text is
 * a separate string beside it. The text and binary loads answer the same queries once they are
 * done, so a caller need not know which form a manifest came from.
 */
#pragma once

#include "engine/storage/IResourceManifest.h"
#include "engine/storage/ManifestContents.h"

namespace Orvex {

// The engine's manifest. While it exists it is the kernel's resource index
// (when no other manifest holds that slot).
class ResourceManifest : public IResourceManifest {
 public:
  ResourceManifest();
  ~ResourceManifest() override;

  // The object frees itself, so it must have been made with new, and no pointer to it may be used
  // after this call.
  void Destroy() override { delete this; }
  String GetVersionText() const override { return mVersionText; }
  void SetVersionText(StringPtr text) override;
  String GetBase() const override { return mContents.mBase; }
  void SetBase(StringPtr text) override { mContents.mBase = text.Str(); }
  _dword GetTotalSize() const override { return mContents.mTotalSize; }
  // Logs "[RM] Load manifest(txt) costs %3.2f ms" ("bin" for the binary form).
  _bool LoadText(const ByteBuffer& buffer) override;
  _bool LoadBinary(const ByteBuffer& buffer) override;
  _bool Load(StringPtr name) override;
  _bool SaveText(StringPtr path) override;
  _bool GetEntry(StringPtr name, _dword& length, _long& offset, Digest& md5, String& package) const override;
  _bool GetLength(StringPtr name, _dword& length) const override;
  _bool HasEntry(StringPtr name) const override { return mContents.Find(name) != _null; }
  void SetEntry(StringPtr name, _dword length, _long offset, const Digest& md5, StringPtr package) override {
    mContents.Set(name, length, offset, md5, package);
  }
  _bool RemoveEntry(StringPtr name) override { return mContents.Remove(name); }
  void Clear() override;
  _dword GetEntryCount() const override { return mContents.Count(); }
  _dword GetPackageCount() const override { return mContents.Packages().Count(); }
  String GetPackage(_dword index) const override;
  _bool HasPackage(StringPtr name) const override { return mContents.HasPackage(name); }
  _dword Enumerate(ManifestCallback callback, void* user1, void* user2) const override;
  _bool SaveBinary(StringPtr path) override;

  // A read-only view into this object: the reference ends with the manifest, and later edits show
  // through it.
  const ManifestContents& Contents() const { return mContents; }

 private:
  _bool Parse(const ByteBuffer& buffer, _bool binary);

  ManifestContents mContents;
  // Not part of mContents, so code that works from Contents() alone does not see it.
  String mVersionText;
};

}  // namespace Orvex
