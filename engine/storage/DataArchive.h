#pragma once

#include "engine/common/Hash.h"
#include "engine/storage/IDataArchive.h"
#include "engine/storage/ResourceLock.h"

namespace Orvex {

// What every archive shares: the lock of the manager that created it (null
// outside a manager), the mount name, the default extension, the version,
// the flag (always false) and the names deleted from a read-only base.
class DataArchive : public IDataArchive {
 public:
  DataArchive(ResourceLock* lock, StringPtr name, StringPtr extension);

  const String& GetName() const override { return mName; }
  const String& GetExtension() const override { return mExtension; }
  _long GetVersion() const override { return mVersion; }
  void SetVersion(_long version) override { mVersion = version; }
  _bool GetFlag() const override { return mFlag != 0; }
  // The memory-archive image of every item, each read through this archive.
  void Serialize(ByteBuffer& image) override;

  ResourceLock* GetLock() const { return mLock; }

 protected:
  ResourceLock* mLock;
  String mName;
  String mExtension;
  _long mVersion = 0;
  _byte mFlag = 0;
  Hash<String, _byte> mRemovedNames;
};

}  // namespace Orvex
