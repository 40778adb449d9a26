/*
 * Copies the system's local wall-clock time, down to whole seconds, into the engine's LocalTime;
 * weekday and milliseconds are left out.
 */
#include <windows.h>

#include "engine/platform/LocalTime.h"

namespace Orvex {

LocalTime ReadLocalTime() {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  LocalTime time;
  time.mYear = now.wYear;
  time.mMonth = now.wMonth;
  time.mDay = now.wDay;
  time.mHour = now.wHour;
  time.mMinute = now.wMinute;
  time.mSecond = now.wSecond;
  return time;
}

}  // namespace Orvex
