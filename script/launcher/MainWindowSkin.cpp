#include "script/launcher/MainWindowSkin.h"

namespace Orvex {

MainWindowSkin& MainSkin() {
  static MainWindowSkin sSkin;
  return sSkin;
}

}  // namespace Orvex
