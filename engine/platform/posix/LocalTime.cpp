/*
 * Reads the wall clock in the local time zone; if the conversion fails, the default LocalTime is
 * returned.
 */
#include <ctime>

#include "engine/platform/LocalTime.h"

namespace Orvex {

LocalTime ReadLocalTime() {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  LocalTime time;
  if (localtime_r(&now, &parts) == nullptr) return time;
  // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  time.mYear = parts.tm_year + 1900;
  time.mMonth = parts.tm_mon + 1;
  time.mDay = parts.tm_mday;
  time.mHour = parts.tm_hour;
  time.mMinute = parts.tm_min;
  time.mSecond = parts.tm_sec;
  return time;
}

}  // namespace Orvex
