#pragma once

// The bridge to the QQGame platform client, reached through the platform's
// message library "QQGameProcMsgHelper.dll": the script connects a client
// (createTencentClient) and the launcher sends it message packets.

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

// Loads the library once and connects a client with the text (UTF-8, at
// most 2,047 bytes). A client made before is kept and connected again
// rather than replaced, so none is leaked. False (logged) when the library,
// its factory or the client is missing.
_bool CreateTencentClient(StringPtr text);

// Sends one packet; false without a client, when the client is not ready
// or the send fails (logged with its error code).
_bool SendToTencentClient(_dword first, _dword second, StringPtr firstText, StringPtr secondText);

// Drops the client and frees the library (the end of the process, tests).
void CloseTencentBridge();

}  // namespace Orvex
