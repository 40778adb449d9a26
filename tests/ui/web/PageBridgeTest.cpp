// The external object's names, ids and calls, as both the control's
// dispatch interface and the page layer use them.

#include "ui/web/PageBridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Orvex;

namespace {

struct Sent {
  _dword message;
  std::u16string text;
  _long second;
  // Keeps a null text apart from an empty one, as both are stored as an empty string.
  bool hasText;
};

class Recorder : public IBridgeRecipient {
 public:
  void SendBridgeMessage(_dword message, const _char* text, _long second) override {
    sent.push_back({message, text != nullptr ? text : u"", second, text != nullptr});
  }
  std::vector<Sent> sent;
};

}  // namespace

TEST(PageBridgeTest, NamesAreExact) {
  EXPECT_EQ(BridgeDispatchId(u"getNewMsg"), 8000);
  EXPECT_EQ(BridgeDispatchId(u"getGsName"), 8001);
  EXPECT_EQ(BridgeDispatchId(u"consoleMsg"), 8002);
  EXPECT_EQ(BridgeDispatchId(u"ismc"), 8003);
  // Names are matched by exact case, and a null name is answered like an unknown one.
  EXPECT_EQ(BridgeDispatchId(u"GetNewMsg"), kBridgeUnknownName);
  EXPECT_EQ(BridgeDispatchId(u"isMC"), kBridgeUnknownName);
  EXPECT_EQ(BridgeDispatchId(nullptr), kBridgeUnknownName);
}

TEST(PageBridgeTest, CallsBecomeMessagesToTheRecipient) {
  Recorder to;
  _long value = 0;
  EXPECT_EQ(InvokeBridge(kBridgeGetNewMsg, nullptr, false, true, to, nullptr), BridgeOutcome::kDone);
  EXPECT_EQ(InvokeBridge(kBridgeGetGsName, u"Moon", false, true, to, nullptr), BridgeOutcome::kDone);
  EXPECT_EQ(InvokeBridge(kBridgeConsoleMsg, u"line", false, true, to, nullptr), BridgeOutcome::kDone);
  // Missing argument: no effect.
  EXPECT_EQ(InvokeBridge(kBridgeGetGsName, nullptr, false, true, to, nullptr), BridgeOutcome::kUnexpected);
  EXPECT_EQ(InvokeBridge(kBridgeConsoleMsg, nullptr, true, true, to, &value), BridgeOutcome::kUnexpected);
  // Five calls but three messages: the two without an argument must send nothing. The size is
  // asserted first because the lines below index into the list.
  ASSERT_EQ(to.sent.size(), 3u);
  EXPECT_EQ(to.sent[0].message, 1224u);
  EXPECT_FALSE(to.sent[0].hasText);
  EXPECT_EQ(to.sent[1].message, 1225u);
  EXPECT_EQ(to.sent[1].text, u"Moon");
  // The second number tells the calls apart too: 1 goes with getGsName and 0 with consoleMsg.
  EXPECT_EQ(to.sent[1].second, 1);
  EXPECT_EQ(to.sent[2].message, 1226u);
  EXPECT_EQ(to.sent[2].second, 0);
}

TEST(PageBridgeTest, ValuesNeedAResultSlot) {
  Recorder to;
  _long value = 0;
  EXPECT_EQ(InvokeBridge(kBridgeIsMc, nullptr, true, true, to, &value), BridgeOutcome::kDone);
  EXPECT_EQ(value, 1);
  // Asking for a value without a slot to put it in is refused, not treated as a call without
  // effect.
  EXPECT_EQ(InvokeBridge(kBridgeIsMc, nullptr, false, true, to, nullptr), BridgeOutcome::kUnexpected);
  EXPECT_EQ(InvokeBridge(kAmbientDownloadControl, nullptr, true, true, to, &value), BridgeOutcome::kDone);
  EXPECT_EQ(value, 0x430);
  EXPECT_EQ(InvokeBridge(kAmbientDownloadControl, nullptr, true, false, to, &value), BridgeOutcome::kDone);
  // The fourth argument changes the answer by one bit: passing false adds 0x200 to 0x430.
  EXPECT_EQ(value, 0x630);
  EXPECT_EQ(InvokeBridge(kAmbientDownloadControl, nullptr, false, true, to, nullptr), BridgeOutcome::kUnexpected);
  // An id the object does not have is kNotMember even when a slot is given.
  EXPECT_EQ(InvokeBridge(-5513, nullptr, true, true, to, &value), BridgeOutcome::kNotMember);
  // Reading values must never reach the recipient.
  EXPECT_TRUE(to.sent.empty());
}
