#include "launcher/desktop/QQGameBridge.h"

#include "engine/common/Print.h"

// The platform's message library exists only on Windows: the bridge fails
// as it does where the library is missing.
namespace Orvex {

_bool CreateTencentClient(StringPtr) {
  PrintTraceAndError(u"[MC] Load QQGameProcMsgHelper library failed!");
  return _false;
}

_bool SendToTencentClient(_dword, _dword, StringPtr, StringPtr) { return _false; }

void CloseTencentBridge() {}

}  // namespace Orvex
