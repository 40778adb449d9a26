#pragma once

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

// Tables of resource type count.
constexpr _dword _MAX_RESCACHE = 16;

// Name-to-object tables, one per resource type, with hit statistics: lets
// loaders reuse what they built before.
class IResourceCache {
 public:
  virtual void Destroy() = 0;
  virtual void SetEnabled(_bool enabled) = 0;
  virtual _bool IsEnabled() const = 0;
  // The value stored for the name (also found through the resource
  // manager's search paths for a bare name), or 0.
  virtual _dword Find(_dword type, StringPtr name) = 0;
  virtual void Add(_dword type, StringPtr name, _dword value) = 0;
  virtual _bool Remove(_dword type, StringPtr name) = 0;
  virtual _dword GetTotalCount() const = 0;
  // Hits per lookup; 0 before the first lookup.
  virtual _float GetHitRate() const = 0;

 protected:
  virtual ~IResourceCache() = default;
};

}  // namespace Orvex
