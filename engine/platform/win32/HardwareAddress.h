#pragma once

#include "engine/common/Types.h"

struct _IP_ADAPTER_INFO;

namespace Orvex {

// The machine's identity: the hardware address of the network adapter that
// carries the host name's first IPv4 address, as "%.2X:%.2X:%.2X:%.2X:%.2X:%.2X"
// (upper-case, colon-separated), written to `text`; an empty text when the
// host name does not resolve or no adapter carries its address.
constexpr _dword kHardwareAddressCapacity = 18;
void ReadHardwareAddress(_char (&text)[kHardwareAddressCapacity]);

// The matching step: the first adapter of the list whose first IP address
// text converts to `machineAddress` (network order) supplies the text.
void MatchAdapterAddress(const struct _IP_ADAPTER_INFO* adapters, _dword machineAddress,
                         _char (&text)[kHardwareAddressCapacity]);

}  // namespace Orvex
