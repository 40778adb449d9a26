#pragma once

#include "engine/common/String.h"
#include "engine/common/Types.h"

namespace Orvex {

// The main window's title and border settings that scripts set: title
// font face (no title text while empty), title colour, border width and
// border colour (0xRRGGBB, low 24 bits). They belong to the main window
// record; the script properties read and write them through MainSkin().
struct MainWindowSkin {
  String mTitleFont;
  _dword mTitleColor = 0;
  _long mBorderWidth = 0;
  _dword mBorderColor = 0xFFFFFF;
};

// The main window's settings; without the launcher's windows (the native
// build) a record of their own.
MainWindowSkin& MainSkin();

}  // namespace Orvex
