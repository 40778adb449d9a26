/*
 * Recognises messages that carry a pointer and rejects them when another thread sent them or when
 * they were posted. Window procedures use AcceptPointerMessage, message loops
 * DropPostedPointerMessage.
 */
#include "engine/platform/win32/PointerMessages.h"

#include "engine/common/Print.h"

namespace Orvex {

_bool IsPointerMessage(UINT message) {
  return message == WM_USER + 62 || message == WM_USER + 201 || message == WM_USER + 202 ||
         message == WM_USER + 257;
}

_bool AcceptPointerMessage(UINT message) {
  if (!IsPointerMessage(message)) return _true;
  // None of these flags is set for a send from the same thread, nor for a posted message, which is
  // why loops need their own check.
  if ((::InSendMessageEx(nullptr) & (ISMEX_SEND | ISMEX_NOTIFY | ISMEX_CALLBACK)) == 0) return _true;
  PrintTrace(u"[MC] Message %u with a pointer from another thread ignored", static_cast<_dword>(message));
  return _false;
}

_bool DropPostedPointerMessage(const MSG& message) {
  if (!IsPointerMessage(message.message)) return _false;
  PrintTrace(u"[MC] Message %u with a pointer from another thread ignored", static_cast<_dword>(message.message));
  return _true;
}

}  // namespace Orvex
