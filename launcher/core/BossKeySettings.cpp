/*
 * Loads and saves the boss key and its switch as two 32-bit numbers, packed byte by byte so that
 * the file does not depend on the machine's byte order.
 */
#include "launcher/core/BossKeySettings.h"

#include "engine/platform/File.h"
#include "engine/platform/WholeFile.h"
#include "launcher/core/LauncherState.h"

namespace Orvex {

namespace {

const _char kFileName[] = u"mcconfig.ini";
const _dword kSize = 8;

_dword LittleEndian(const _byte* bytes) {
  return _dword(bytes[0]) | _dword(bytes[1]) << 8 | _dword(bytes[2]) << 16 | _dword(bytes[3]) << 24;
}

void PutLittleEndian(_byte* bytes, _dword value) {
  // Lowest byte first: 0x0141 becomes 41 01 00 00.
  for (_dword i = 0; i < 4; ++i) bytes[i] = _byte(value >> (8 * i));
}

}  // namespace

_bool LoadBossKeySettings(LauncherState& state) {
  File file;
  _byte bytes[kSize];
  // The state is touched only after this check, so a failed read leaves both settings as they
  // were.
  if (!file.OpenForRead(kFileName) || !file.Read(bytes, kSize)) return _false;
  state.mBossKey = _long(LittleEndian(bytes));
  state.mBossKeyEnabled = LittleEndian(bytes + 4) != 0;
  return _true;
}

_bool SaveBossKeySettings(const LauncherState& state) {
  _byte bytes[kSize];
  PutLittleEndian(bytes, _dword(state.mBossKey));
  PutLittleEndian(bytes + 4, state.mBossKeyEnabled ? 1 : 0);
  return WriteWholeFile(kFileName, bytes, kSize);
}

}  // namespace Orvex
