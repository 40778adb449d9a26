/*
 * Derives an XOR mask from a key text and applies it by position within the resource, so that
 * pieces of one resource can be masked separately and in any order.
 */
#include "engine/storage/DataKey.h"

#include "engine/common/Kernel.h"
#include "engine/platform/DataXor.h"
#include "engine/platform/Md5.h"
#include "engine/storage/HashArchiveFormat.h"
#include "engine/storage/IResourceManager.h"

namespace Orvex {

DataKey::DataKey(StringPtr text) {
  const _dword length = text.Length();
  if (length == 0) return;
  _byte bytes[16];
  // A short key repeats: with three characters, byte 3 uses text[0] again. Characters past the
  // sixteenth have no effect.
  for (_dword i = 0; i < 16; ++i) {
    const _byte c = _byte(text[i % length]);
    bytes[i] = _byte(c ^ HashArchiveFormat::kDataKeyTable[c & 127]);
  }
  const Digest digest = Md5OneShot(bytes, sizeof(bytes));
  mMask[0] = digest.mA;
  mMask[1] = digest.mB;
  mMask[2] = digest.mC;
  mMask[3] = digest.mD;
  mActive = _true;
}

DataKey DataKey::Current() {
  IResourceManager* manager = gKernel->GetResourceManager();
  return manager != _null ? DataKey(manager->GetDataKey()) : DataKey();
}

void DataKey::Apply(void* data, _dword length, _dword offset) const {
  if (mActive) KeyedXor(data, length, mMask, offset);
}

}  // namespace Orvex
