#pragma once

// The launcher's own questions: the confirmation window (frame window 3,
// label 0 the caption, label 1 the question; the boss-key window 2 shows
// the same way) and the exit confirmation.

#include <windows.h>

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

// What an answer of the confirmation window means (LauncherState's
// mPendingConfirm).
enum : _long {
  _CONFIRM_NONE = 0,
  _CONFIRM_EXIT = 1,
  _CONFIRM_CLEAN_CACHE = 2,
  _CONFIRM_REFRESH = 3,
};

// Shows frame window `id` as a question: a visible window without force is
// hidden instead; at (0, 0) it is centred on the main window. Frame 3 takes
// the caption, the question and the action; frame 2 shows the boss key.
void ShowConfirmation(_long id, _long x, _long y, _bool force, StringPtr caption, StringPtr question, _long action);

// What the confirmation window's OK means: hides frame window `id`, then
// acts on the pending confirmation (exit: exit state 1 and the quit
// message; clean cache and refresh through the installed actions) and
// clears it.
void RunPendingConfirmation(_long id);

// The actions behind a confirmed clean-cache or refresh question, and
// running one (exit: exit state 1 and the quit message).
using ConfirmedAction = void (*)();
void InstallConfirmedActions(ConfirmedAction cleanCache, ConfirmedAction refresh);
void RunConfirmedAction(_long action);

// The script's clean-cache question: the confirmation window when it
// exists, otherwise a yes/no box over the launcher window (its page popup
// when it has one), one at a time; yes cleans the cache.
void AskToCleanCache();

// May the launcher close? An exit address leaves the launcher's page for it
// (allowed: the next cycle shows it); otherwise the confirmation window
// asks (not allowed yet: the answer comes later), or a yes/no box owned by
// owner does, with the exit state 3 while it is open.
_bool ConfirmExit(HWND owner, StringPtr exitURL);

}  // namespace Orvex
