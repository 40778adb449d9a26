/*
 * Sends engine text to the attached debugger through the wide Windows call.
 */
#include <windows.h>

#include "engine/platform/DebugOutput.h"
#include "engine/platform/win32/WideText.h"

namespace Orvex {

void SystemDebugOutput(const _char* text) { ::OutputDebugStringW(Wide(text)); }

}  // namespace Orvex
