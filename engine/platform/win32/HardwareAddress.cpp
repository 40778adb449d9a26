/*
 * Finds the network adapter that holds the host name's IPv4 address and formats its six address
 * bytes as text. HardwareAddress starts Winsock, resolves the host name, then calls
 * GetAdaptersInfo twice, first for the size and then for the data. MatchAdapterAddress walks that
 * list and builds the string. A failing step ends in an empty string, and the small guard structs
 * release what was acquired on each return.
 */
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>

#include "engine/common/Memory.h"
#include "engine/common/StringFormatter.h"
#include "engine/platform/win32/HardwareAddress.h"

namespace Orvex {

namespace {

// WSACleanup must pair with a successful WSAStartup, so the result is kept for the destructor.
struct Sockets {
  _bool mStarted = _false;
  Sockets() {
    WSADATA data;
    mStarted = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  ~Sockets() {
    if (mStarted) ::WSACleanup();
  }
};

struct AddressList {
  addrinfo* mList = _null;
  ~AddressList() {
    if (mList != _null) ::freeaddrinfo(mList);
  }
};

struct AdapterList {
  IP_ADAPTER_INFO* mFirst = _null;
  ~AdapterList() { HeapFree(mFirst); }
};

// The host name's first IPv4 address (network order), or 0.
ULONG MachineAddress() {
  // Zero-filled and passed one byte short, so the name stays NUL-terminated even when it is cut
  // off.
  char host[256] = {};
  if (::gethostname(host, sizeof(host) - 1) != 0) {
    return 0;
  }
  addrinfo hints = {};
  hints.ai_family = AF_INET;
  AddressList addresses;
  if (::getaddrinfo(host, _null, &hints, &addresses.mList) != 0) {
    return 0;
  }
  for (const addrinfo* a = addresses.mList; a != _null; a = a->ai_next) {
    if (a->ai_family == AF_INET && a->ai_addr != _null) {
      return reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
    }
  }
  return 0;
}

}  // namespace

String HardwareAddress() {
  Sockets sockets;
  if (!sockets.mStarted) {
    return String();
  }
  const ULONG machine = MachineAddress();
  if (machine == 0) {
    return String();
  }

  ULONG size = 0;
  // Without a buffer the call is expected to fail with ERROR_BUFFER_OVERFLOW and report the needed
  // bytes; another answer means there is no list to fetch.
  if (::GetAdaptersInfo(_null, &size) != ERROR_BUFFER_OVERFLOW || size == 0) {
    return String();
  }
  AdapterList adapters;
  adapters.mFirst = static_cast<IP_ADAPTER_INFO*>(HeapAllocate(size));
  if (adapters.mFirst == _null || ::GetAdaptersInfo(adapters.mFirst, &size) != NO_ERROR) {
    return String();
  }
  return MatchAdapterAddress(adapters.mFirst, machine);
}

String MatchAdapterAddress(const IP_ADAPTER_INFO* adapters, _dword machineAddress) {
  for (const IP_ADAPTER_INFO* a = adapters; a != _null; a = a->Next) {
    // inet_addr yields network order, as s_addr does, so the two compare without swapping bytes.
    if (::inet_addr(a->IpAddressList.IpAddress.String) != machineAddress) {
      continue;
    }
    // Six digit pairs, five colons and the NUL: 12 + 5 + 1 = 18.
    _char text[18];
    return String(StringFormatter::FormatBuffer(text, 18, u"%.2X:%.2X:%.2X:%.2X:%.2X:%.2X", a->Address[0],
                                                a->Address[1], a->Address[2], a->Address[3], a->Address[4],
                                                a->Address[5]));
  }
  return String();
}

}  // namespace Orvex
