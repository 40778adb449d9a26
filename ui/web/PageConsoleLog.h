#pragma once

// The log lines a page writes with consoleMsg: the page's text with its
// control characters escaped, so one call is one line; at most 100 lines a
// second per page, then one line saying how many were dropped.

#include <string>

#include "engine/common/Types.h"

namespace Orvex {

// Backslash, CR, LF and tab as \\ \r \n \t, other control characters as
// \xHH; at most maxUnits units of the text are read (then "...").
std::u16string EscapeLogText(const _char* text, size_t maxUnits);

class PageConsoleLog {
 public:
  static constexpr _dword kLinesPerSecond = 100;
  // The units of a text that reach the log.
  static constexpr size_t kMaxUnits = 2048;

  PageConsoleLog() = default;
  ~PageConsoleLog() { Flush(); }
  PageConsoleLog(const PageConsoleLog&) = delete;
  PageConsoleLog& operator=(const PageConsoleLog&) = delete;

  // Logs "[MC] WEB 0x%x LOG: %ls" for the page logId, at now (ms).
  void Write(_dword logId, const _char* text, _dword now);
  // Tells how many lines were dropped, if any were.
  void Flush();

 private:
  _dword mLogId = 0;
  _dword mSecondStart = 0;
  _dword mLines = 0;
  _dword mDropped = 0;
};

}  // namespace Orvex
