#pragma once

#include <memory>

#include "engine/common/Hash.h"
#include "engine/common/String.h"
#include "engine/storage/IResourceCache.h"

namespace Orvex {

// The engine's resource cache: _MAX_RESCACHE tables made on first use,
// keyed by normalised name. A type of _MAX_RESCACHE or more is a caller
// error: reported, and nothing is found or stored. Destroying the cache
// resets the kernel's resource counter.
class ResourceCache : public IResourceCache {
 public:
  ResourceCache() = default;
  ~ResourceCache() override;

  void Destroy() override { delete this; }
  void SetEnabled(_bool enabled) override { mEnabled = enabled ? 1 : 0; }
  _bool IsEnabled() const override { return mEnabled != 0; }
  _dword Find(_dword type, StringPtr name) override;
  void Add(_dword type, StringPtr name, _dword value) override;
  _bool Remove(_dword type, StringPtr name) override;
  _dword GetTotalCount() const override;
  _float GetHitRate() const override;

 private:
  using Table = Hash<String, _dword>;
  Table* TableOf(_dword type, _bool make);

  _byte mEnabled = 1;
  _dword mLookups = 0;
  _dword mHits = 0;
  std::unique_ptr<Table> mTables[_MAX_RESCACHE];
};

}  // namespace Orvex
