#pragma once

// The message packet the launcher hands to the QQGame platform client:
// type 3, the payload length, the two numbers (second first), then the two
// texts in UTF-8 with 16-bit byte lengths, in a zeroed block.

#include <vector>

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

constexpr _dword kQQGamePacketType = 3;
constexpr _dword kQQGamePacketArea = 65540;
// UTF-8 bytes kept of each text; a text is cut before the first character
// that does not fit whole.
constexpr _dword kQQGameFirstTextBytes = 63;
constexpr _dword kQQGameSecondTextBytes = 2047;

struct QQGamePacket {
  std::vector<_byte> mBytes;  // 4 + kQQGamePacketArea bytes
  _dword mFirstLength = 0;    // L1
  _dword mSecondLength = 0;   // L2
  // The length handed to the client with the packet.
  _dword SendLength() const { return 2 * (mFirstLength + mSecondLength + 12) + 8; }
};

QQGamePacket BuildQQGamePacket(_dword first, _dword second, StringPtr firstText, StringPtr secondText);

}  // namespace Orvex
