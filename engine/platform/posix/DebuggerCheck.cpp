#include <cstdio>
#include <cstring>

#include "engine/platform/DebuggerCheck.h"

namespace Orvex {

// A tracer (debugger) shows in the process status as a non-zero TracerPid.
_bool IsDebuggerAttached() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return _false;
  char line[256];
  long tracer = 0;
  while (std::fgets(line, sizeof(line), status) != nullptr) {
    if (std::strncmp(line, "TracerPid:", 10) == 0) {
      std::sscanf(line + 10, "%ld", &tracer);
      break;
    }
  }
  std::fclose(status);
  return tracer != 0;
}

}  // namespace Orvex
