/*
 * Fills a zeroed block with a little-endian header and two length-prefixed texts. The first text's
 * converted length fixes where the second one starts, so the first must be written before it.
 */
#include "launcher/desktop/QQGamePacket.h"

#include "engine/common/StringEncoding.h"

namespace Orvex {

namespace {

void PutDword(std::vector<_byte>& bytes, size_t at, _dword value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<_byte>(value >> (8 * i));
}

void PutWord(std::vector<_byte>& bytes, size_t at, _dword value) {
  bytes[at] = static_cast<_byte>(value);
  bytes[at + 1] = static_cast<_byte>(value >> 8);
}

// The text in UTF-8, at most limit bytes, cut at a whole character.
_dword PutText(std::vector<_byte>& bytes, size_t at, StringPtr text, _dword limit) {
  // Sized for the larger of the two limits, so limit must not exceed kQQGameSecondTextBytes.
  _chara utf8[kQQGameSecondTextBytes + 1];
  _dword length = 0;
  StringEncoding::WideToUtf8(utf8, limit + 1, text.Str(), -1, &length);
  for (_dword i = 0; i < length; ++i) bytes[at + i] = static_cast<_byte>(utf8[i]);
  return length;
}

}  // namespace

QQGamePacket BuildQQGamePacket(_dword first, _dword second, StringPtr firstText, StringPtr secondText) {
  QQGamePacket packet;
  packet.mBytes.assign(4 + kQQGamePacketArea, 0);
  std::vector<_byte>& bytes = packet.mBytes;
  PutDword(bytes, 0, kQQGamePacketType);
  PutDword(bytes, 8, second);
  PutDword(bytes, 12, first);
  packet.mFirstLength = PutText(bytes, 18, firstText, kQQGameFirstTextBytes);
  PutWord(bytes, 16, packet.mFirstLength);
  packet.mSecondLength = PutText(bytes, 20 + packet.mFirstLength, secondText, kQQGameSecondTextBytes);
  PutWord(bytes, 18 + packet.mFirstLength, packet.mSecondLength);
  // Counts the bytes after this field: two numbers, two length words and both texts. Texts of 2
  // and 3 bytes give 17, with the second length at 20, the second text at 22 and the end at 25.
  PutDword(bytes, 4, packet.mFirstLength + packet.mSecondLength + 12);
  return packet;
}

}  // namespace Orvex
