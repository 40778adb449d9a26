#include "launcher/core/LauncherMain.h"

namespace Orvex {

int LauncherMain(void* instance, const char* ansiCmdLine, int show) {
  // Start-up arrives with the engine foundation.
  return 0;
}

}  // namespace Orvex
