#pragma once

// Shortcut files, written through the shell-link object.

#include "engine/common/StringPtr.h"

namespace Orvex {

class Shortcut {
 public:
  // Writes a shortcut file with the target path, arguments, description and
  // working directory; the icon location (index 0) only when an icon path is
  // given. An existing file is replaced, unless it says all of this already:
  // then it stays as it is. COM is initialised for the call and
  // uninitialised after it. The result is whether the file was saved.
  static _bool Create(StringPtr target, StringPtr workingDirectory, StringPtr shortcutFile,
                      StringPtr description, StringPtr arguments, StringPtr icon);
};

}  // namespace Orvex
