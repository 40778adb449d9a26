/*
 * Turns a script's member name into an id and an id into its effect: BridgeDispatchId looks the
 * name up, and InvokeBridge then either sends the recipient a message or writes a number to the
 * caller's slot. No state is kept between calls.
 */
#include "ui/web/PageBridge.h"

#include "engine/common/String.h"

namespace Orvex {

namespace {

struct BridgeMember {
  const _char* mName;
  _long mId;
};

// A new member needs an entry here and a case in InvokeBridge; with the entry alone its calls end
// as kNotMember.
constexpr BridgeMember kMembers[] = {
    {u"getNewMsg", kBridgeGetNewMsg},
    {u"getGsName", kBridgeGetGsName},
    {u"consoleMsg", kBridgeConsoleMsg},
    {u"ismc", kBridgeIsMc},
};

}  // namespace

_long BridgeDispatchId(const _char* name) {
  if (name == _null) return kBridgeUnknownName;
  for (const BridgeMember& member : kMembers) {
    if (String::Compare(name, member.mName) == 0) return member.mId;
  }
  return kBridgeUnknownName;
}

BridgeOutcome InvokeBridge(_long id, const _char* argument, _bool hasResult, _bool activeX,
                           IBridgeRecipient& recipient, _long* value) {
  switch (id) {
    case kBridgeGetNewMsg:
      recipient.SendBridgeMessage(kMessageNewMsg, _null, 0);
      return BridgeOutcome::kDone;
    case kBridgeGetGsName:
    case kBridgeConsoleMsg:
      // Checked before sending, so a call without its text reaches no window.
      if (argument == _null) return BridgeOutcome::kUnexpected;
      recipient.SendBridgeMessage(id == kBridgeGetGsName ? kMessageGsName : kMessageConsoleMsg, argument,
                                  id == kBridgeGetGsName ? 1 : 0);
      return BridgeOutcome::kDone;
    case kBridgeIsMc:
      if (!hasResult || value == _null) return BridgeOutcome::kUnexpected;
      *value = 1;
      return BridgeOutcome::kDone;
    // This id has no entry in kMembers, so it is answered by number only and no script name leads
    // to it.
    case kAmbientDownloadControl:
      if (!hasResult || value == _null) return BridgeOutcome::kUnexpected;
      *value = activeX ? kDownloadControlActiveX : kDownloadControlNoActiveX;
      return BridgeOutcome::kDone;
    default:
      return BridgeOutcome::kNotMember;
  }
}

}  // namespace Orvex
