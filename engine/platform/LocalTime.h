#pragma once

#include "engine/common/Types.h"

namespace Orvex {

// The local wall-clock time, to the second.
struct LocalTime {
  _long mYear = 0;
  _long mMonth = 0;   // 1 ... 12
  _long mDay = 0;     // 1 ... 31
  _long mHour = 0;
  _long mMinute = 0;
  _long mSecond = 0;
};

LocalTime ReadLocalTime();

}  // namespace Orvex
