#pragma once

// The object that pages reach as their window's external object: its
// members and dispatch ids, and what a call does. Every call becomes a
// message sent to the top-level window that holds the page; the platform
// part finds that window and speaks the dispatch protocol.

#include "engine/common/Types.h"

namespace Orvex {

constexpr _long kBridgeGetNewMsg = 8000;
constexpr _long kBridgeGetGsName = 8001;
constexpr _long kBridgeConsoleMsg = 8002;
constexpr _long kBridgeIsMc = 8003;
constexpr _long kBridgeUnknownName = -1;
// The ambient download-control property the same object answers.
constexpr _long kAmbientDownloadControl = -5512;
constexpr _long kDownloadControlActiveX = 0x430;
constexpr _long kDownloadControlNoActiveX = 0x630;

// Messages to and from page windows (WM_USER + n).
constexpr _dword kMessageNewMsg = 1224;
constexpr _dword kMessageGsName = 1225;
constexpr _dword kMessageConsoleMsg = 1226;
constexpr _dword kMessageClearSignal = 1227;

// The dispatch id of a member name (exact, case matters), or
// kBridgeUnknownName.
_long BridgeDispatchId(const _char* name);

// Where the calls go: the top-level window of the page.
class IBridgeRecipient {
 public:
  virtual ~IBridgeRecipient() = default;
  // Sent synchronously; text lives only during the call.
  virtual void SendBridgeMessage(_dword message, const _char* text, _long second) = 0;
};

enum class BridgeOutcome {
  kDone,        // *value holds the result when the member has one
  kUnexpected,  // a missing argument or result slot: no effect
  kNotMember,   // no such member: the browser uses its defaults
};

// One call: argument is the text the member takes (the last one in script
// order), null when the call has none; hasResult tells that the caller
// wants a value. activeX is the page's ActiveX switch.
BridgeOutcome InvokeBridge(_long id, const _char* argument, _bool hasResult, _bool activeX,
                           IBridgeRecipient& recipient, _long* value);

}  // namespace Orvex
