/*
 * Checks the search for the adapter that carries a given IPv4 address, first on hand-built adapter
 * lists and then on the machine's real one. The real result cannot be known beforehand, so that
 * test only asks that the reported address belong to some adapter in the system's list.
 */
#include <winsock2.h>
#include <iphlpapi.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/platform/win32/HardwareAddress.h"

using namespace Orvex;

namespace {

// The node stores the pointer to the next one, so lists are built from the last node to the first
// and the nodes must outlive the search.
IP_ADAPTER_INFO Adapter(const char* ip, std::initializer_list<BYTE> mac, IP_ADAPTER_INFO* next) {
  IP_ADAPTER_INFO a = {};
  std::strcpy(a.IpAddressList.IpAddress.String, ip);
  a.AddressLength = static_cast<UINT>(mac.size());
  std::copy(mac.begin(), mac.end(), a.Address);
  a.Next = next;
  return a;
}

std::u16string Text(const String& text) { return std::u16string(text.Str(), text.Length()); }

std::u16string Match(const IP_ADAPTER_INFO* adapters, const char* machine) {
  // inet_addr gives the address in network byte order, the form the search takes.
  return Text(MatchAdapterAddress(adapters, inet_addr(machine)));
}

}  // namespace

// The first adapter carrying the machine's address wins, written upper-case
// with colons; no carrier gives nothing.
TEST(HardwareAddress, FirstAdapterWithTheMachineAddressWins) {
  // Shares its IP address with the second adapter, so a search that ran on past the first match
  // would return 00:00:00:00:00:01.
  IP_ADAPTER_INFO third = Adapter("10.0.0.7", {0x00, 0x00, 0x00, 0x00, 0x00, 0x01}, nullptr);
  IP_ADAPTER_INFO second = Adapter("10.0.0.7", {0x0a, 0x1b, 0x2c, 0x3d, 0x4e, 0xf5}, &third);
  IP_ADAPTER_INFO first = Adapter("192.168.1.20", {0xde, 0xad, 0xbe, 0xef, 0x00, 0x01}, &second);
  EXPECT_EQ(Match(&first, "10.0.0.7"), u"0A:1B:2C:3D:4E:F5");
  EXPECT_EQ(Match(&first, "192.168.1.20"), u"DE:AD:BE:EF:00:01");
  EXPECT_EQ(Match(&first, "10.0.0.8"), u"");
  EXPECT_EQ(Match(nullptr, "10.0.0.7"), u"");
}

// On this machine: nothing, or the address of one of its adapters.
TEST(HardwareAddress, ReadsAnAdapterOfThisMachineOrNothing) {
  const std::u16string address = Text(HardwareAddress());
  if (address.empty()) {
    GTEST_SKIP() << "the host name resolves to no adapter's address here (loopback)";
  }
  ULONG size = 0;
  // The call without a buffer is meant to fail: it reports the needed size. An address was found
  // above, so there is at least one adapter to list.
  ASSERT_EQ(GetAdaptersInfo(nullptr, &size), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
  std::string buffer(size, '\0');
  auto* adapters = reinterpret_cast<IP_ADAPTER_INFO*>(&buffer[0]);
  ASSERT_EQ(GetAdaptersInfo(adapters, &size), static_cast<DWORD>(NO_ERROR));
  bool found = false;
  for (const IP_ADAPTER_INFO* a = adapters; a != nullptr; a = a->Next) {
    // The search starts at this node with the node's own IP address, so it matches right here and
    // yields this adapter's address in the same written form.
    found = found || address == Text(MatchAdapterAddress(a, inet_addr(a->IpAddressList.IpAddress.String)));
  }
  EXPECT_TRUE(found) << std::string(address.begin(), address.end());
}
