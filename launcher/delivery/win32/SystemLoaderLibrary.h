#pragma once

// Loader modules loaded by the system loader, their exports looked up by
// name.

#include "launcher/delivery/LoaderModule.h"

namespace Orvex {

class SystemLoaderLibrary : public LoaderLibrary {
 public:
  std::unique_ptr<LoaderModule> Load(StringPtr path) override;
};

}  // namespace Orvex
