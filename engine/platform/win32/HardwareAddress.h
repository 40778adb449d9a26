#pragma once

#include "engine/common/String.h"
#include "engine/common/Types.h"

struct _IP_ADAPTER_INFO;

namespace Orvex {

// The machine's identity: the hardware address of the network adapter that
// carries the host name's first IPv4 address, as "%.2X:%.2X:%.2X:%.2X:%.2X:%.2X"
// (upper-case, colon-separated); "" when the host name does not resolve or
// no adapter carries its address.
String HardwareAddress();

// The matching step: the first adapter of the list whose first IP address
// text converts to `machineAddress` (network order) supplies the text.
String MatchAdapterAddress(const struct _IP_ADAPTER_INFO* adapters, _dword machineAddress);

}  // namespace Orvex
