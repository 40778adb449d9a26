#pragma once

// A loaded loader module and its exports, as the loader host drives it. The
// Windows launcher loads the file with the system loader
// (win32/SystemLoaderLibrary.h); tests give their own modules.

#include <memory>

#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

class LoaderModule {
 public:
  // Frees the module.
  virtual ~LoaderModule() = default;

  // The module handle, which names the module's environment marker.
  virtual _handle Handle() const = 0;
  // The six required exports are there (the progress export is optional).
  virtual _bool HasRequiredExports() const = 0;

  virtual _long Create(_handle window) = 0;
  virtual void Setup(StringPtr name, StringPtr value) = 0;
  virtual _long Update(_handle window, _dword elapsed) = 0;
  virtual void Render(_handle window) = 0;
  virtual _long Message(_handle window, _dword message, _qword first, _qword second) = 0;
  virtual void Delete(_handle window) = 0;
};

class LoaderLibrary {
 public:
  virtual ~LoaderLibrary() = default;
  // The module of the file; null when it cannot be loaded.
  virtual std::unique_ptr<LoaderModule> Load(StringPtr path) = 0;
};

}  // namespace Orvex
