#pragma once

// Which window is in the foreground, and which has the keyboard focus, are
// round trips to the window server on some systems (about 35 us under Wine,
// with a thread switch on each). Loops that run every few hundred
// microseconds keep those answers between turns and ask again when this
// count moved: the window procedures count every message that announces an
// activation or a focus change.

#include <windows.h>

#include "engine/common/Types.h"

namespace Orvex {

class InputChanges {
 public:
  // Counts the message when it announces an activation or a focus change.
  static void Note(UINT message);

  // The number of such messages so far.
  static _dword Count();
};

// An answer about the foreground or the focus, kept between turns: asked
// again when a window procedure noted a change, and at the latest after the
// refresh interval (changes between windows that are not ours announce
// nothing to us).
class InputAnswerAge {
 public:
  explicit InputAnswerAge(_dword refreshMilliseconds) : mRefresh(refreshMilliseconds) {}

  // True when the answer must be asked again at `now`; the caller asks at
  // once, and the answer counts as fresh from then on.
  _bool Stale(_dword now);

  // The next question asks in any case.
  void Forget() { mKnown = _false; }

 private:
  _dword mRefresh;
  _dword mAskedAt = 0;
  _dword mSeenChanges = 0;
  _bool mKnown = _false;
};

}  // namespace Orvex
