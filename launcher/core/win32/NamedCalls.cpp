/*
 * Handles the named calls that the launcher itself answers and leaves the others to the game.
 * OnNamedCall checks the sender before it reads either pointer, then compares names; arguments are
 * read from the NamedCall record, and openvideo writes its result back there. Addresses in the
 * arguments must be web addresses.
 */
#include "launcher/core/win32/NamedCalls.h"

#include "engine/common/Print.h"
#include "engine/common/String.h"
#include "engine/platform/win32/PointerMessages.h"
#include "launcher/core/LauncherState.h"
#include "launcher/core/LocationSwitch.h"
#include "launcher/core/LoopState.h"
#include "launcher/core/NamedCall.h"
#include "launcher/core/ServerList.h"
#include "launcher/core/win32/LauncherCommands.h"
#include "launcher/core/win32/LogOff.h"
#include "launcher/core/win32/VideoWindow.h"

namespace Orvex {

namespace {

const _dword kVideoArguments = 6;

// Addresses from a page or the game: web addresses only.
_bool Believed(StringPtr url, const _char* call) {
  if (IsWebAddress(url)) return _true;
  PrintTrace(u"[MC] %ls refused a non-web address: %ls", call, url.Str());
  return _false;
}

void Refresh(const NamedCall* call) {
  if (CallArgumentCount(call) == 0) return;
  const StringPtr url = CallText(call, 0);
  if (!Believed(url, u"refresh")) return;
  SwitchLocation(url, _false);
  ::PostQuitMessage(0);
}

void OpenVideo(NamedCall* call) {
  const _dword count = CallArgumentCount(call);
  if (count < kVideoArguments) {
    PrintTrace(u"[MC] Open video param count error %d", _long(count));
    return;
  }
  const StringPtr url = CallText(call, 5);
  _bool opened = _false;
  // An empty address is let through, while a refused one skips the opening and the caller gets
  // false as the result.
  if (url.IsEmpty() || Believed(url, u"openvideo")) {
    opened = OpenVideoWindow(CallNumber(call, 0), CallNumber(call, 1), CallNumber(call, 2), CallNumber(call, 3),
                             CallText(call, 4), url);
  }
  SetCallResult(call, opened);
}

}  // namespace

_bool OnNamedCall(const WindowMessage& message) {
  if (!AcceptPointerMessage(UINT(message.mMessage))) return _true;
  const String name(reinterpret_cast<const _char*>(message.mFirst));
  NamedCall* call = reinterpret_cast<NamedCall*>(message.mSecond);
  PrintTrace(u"[MC] _WM_INVOKE called, %ls", name.Str());
  const LauncherState& state = LauncherState::Get();
  // Tested first, so a script's kick name wins over the fixed names below. The exit address is
  // preferred here, unlike the log-off message, which tries the server list's address first.
  if (name == state.mKickFunc) {
    LogOff(state.mExitURL, ServerList::Get().mLogoffURL);
  } else if (name == u"refresh") {
    Refresh(call);
  } else if (name == u"logindone") {
    LoopState::Get().mLoginDone = _true;
  } else if (name == u"openvideo") {
    OpenVideo(call);
  } else {
    return _false;
  }
  return _true;
}

}  // namespace Orvex
