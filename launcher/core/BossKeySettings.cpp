/*
 * Keeps the boss key and its switch as one 8-byte record, key first. Loading decodes into locals
 * and tests the modifier rule before it touches the state; saving writes the state's values as
 * they are, so the rule is applied again at the next load.
 */
#include "launcher/core/BossKeySettings.h"

#include "engine/common/Print.h"
#include "engine/platform/File.h"
#include "engine/platform/WholeFile.h"
#include "launcher/core/LauncherState.h"

namespace Orvex {

namespace {

const _char kFileName[] = u"mcconfig.ini";
const _dword kSize = 8;
// The hot-key box's two bytes, and its Shift, Ctrl and Alt flags (not the
// extended-key flag).
const _dword kKeyBits = 0xFFFF;
const _dword kModifiers = 0x700;

_dword LittleEndian(const _byte* bytes) {
  return _dword(bytes[0]) | _dword(bytes[1]) << 8 | _dword(bytes[2]) << 16 | _dword(bytes[3]) << 24;
}

void PutLittleEndian(_byte* bytes, _dword value) {
  for (_dword i = 0; i < 4; ++i) bytes[i] = _byte(value >> (8 * i));
}

}  // namespace

_bool BossKeyHasModifier(_dword key) { return (key & kModifiers) != 0; }

_bool LoadBossKeySettings(LauncherState& state) {
  File file;
  _byte bytes[kSize];
  if (!file.OpenForRead(kFileName) || !file.Read(bytes, kSize)) return _false;
  // A stored 0x00010241 becomes 0x0241, and its 0x200 bit passes the modifier test; 0x0041 has no
  // such bit.
  const _dword key = LittleEndian(bytes) & kKeyBits;
  const _bool enabled = LittleEndian(bytes + 4) != 0;
  if (enabled && !BossKeyHasModifier(key)) {
    PrintTraceAndError(u"[MC] Boss key 0x%x of %ls has no Ctrl, Alt or Shift: the boss key stays off", key,
                       kFileName);
    state.mBossKey = 0;
    state.mBossKeyEnabled = _false;
    return _false;
  }
  // A key without modifier gets here only with the switch off: 0x0041 becomes 0, and the load
  // still succeeds.
  state.mBossKey = BossKeyHasModifier(key) ? _long(key) : 0;
  state.mBossKeyEnabled = enabled;
  return _true;
}

_bool SaveBossKeySettings(const LauncherState& state) {
  _byte bytes[kSize];
  PutLittleEndian(bytes, _dword(state.mBossKey));
  PutLittleEndian(bytes + 4, state.mBossKeyEnabled ? 1 : 0);
  return WriteWholeFile(kFileName, bytes, kSize);
}

}  // namespace Orvex
