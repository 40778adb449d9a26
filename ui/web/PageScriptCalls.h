#pragma once

// The calls to the external object that the page layer recognises in a
// page's scripts, since it runs no script itself: "external.name(...)"
// with text or number literals as arguments, and "external.ismc" read as a
// value. A call whose arguments are not all literals, or more than 16, is
// left out and logged (the first few of a page; then how many more there
// were). The search goes on after what a refused call read, so it reads
// each unit of the script once.

#include <string>
#include <vector>

#include "engine/common/Types.h"

namespace Orvex {

struct PageScriptCall {
  std::u16string mName;
  std::vector<std::u16string> mArguments;  // in script order
  _bool mCalled = _false;                  // with parentheses
};

// At most this many calls of a page's scripts are kept; the rest are
// counted.
constexpr size_t kMaxPageCalls = 1000;

// What the scripts of one page gave: calls kept, dropped and refused.
struct ScriptCallTally {
  size_t mKept = 0;
  size_t mDropped = 0;
  size_t mRefused = 0;
  // Logs what the single lines did not tell.
  void Report() const;
};

// The calls of one of the page's scripts, counted in tally.
std::vector<PageScriptCall> FindExternalCalls(const std::u16string& script, ScriptCallTally& tally);
// The calls of a page with one script.
std::vector<PageScriptCall> FindExternalCalls(const std::u16string& script);

}  // namespace Orvex
