// Reading "LUC1" configuration files. Every count and length comes from
// outside: nothing is allocated ahead by a count, nesting is bounded, and a
// file cut short loads as far as it goes.

#include <lua.hpp>

#include "engine/common/Print.h"
#include "engine/script/LuaConfig.h"

namespace Orvex {

// Makes a single pass over an image it does not copy, so the bytes must stay valid until Read
// returns.
class LuaConfigReader {
 public:
  LuaConfigReader(const _byte* data, _dword size) : mAt(data), mEnd(data + size) {}

  LuaConfig* Read();

 private:
  _bool Take(void* out, _dword n);
  _bool TakeLong(_long* value);
  LuaConfig::Node* ReadNode(_dword depth);
  // File string numbers (slot k + 2 for the k-th string of the file) to the
  // numbers of the loaded state, which merges repeated strings.
  void RenumberString(_byte* value) const;

  const _byte* mAt;
  const _byte* mEnd;
  _bool mStopped = _false;  // the file ended early
  // Unlike mStopped, which keeps what was read so far, this discards the whole configuration.
  _bool mTooDeep = _false;
  Array<_long> mNumbers;
  LuaConfig* mConfig = _null;
};

namespace {

_long LongAt(const _byte* bytes) {
  return _long(_dword(bytes[0]) | (_dword(bytes[1]) << 8) | (_dword(bytes[2]) << 16) | (_dword(bytes[3]) << 24));
}

void PutLongAt(_byte* bytes, _long value) {
  for (int i = 0; i < 4; ++i) bytes[i] = _byte(_dword(value) >> (8 * i));
}

}  // namespace

// Copies all n bytes or none. After one failure each later call fails too, so the rest of a
// truncated record is not read as something smaller.
_bool LuaConfigReader::Take(void* out, _dword n) {
  if (mStopped || _dword(mEnd - mAt) < n) {
    mStopped = _true;
    return _false;
  }
  _byte* bytes = static_cast<_byte*>(out);
  for (_dword i = 0; i < n; ++i) bytes[i] = mAt[i];
  mAt += n;
  return _true;
}

_bool LuaConfigReader::TakeLong(_long* value) {
  _byte bytes[4];
  if (!Take(bytes, 4)) return _false;
  *value = LongAt(bytes);
  return _true;
}

// For file strings "a", "b", "a", mNumbers is 2, 3, 2, so file slot 4 reads index 2 and becomes 2.
// Numbers out of range stay as they are, and PushString range-checks them later.
void LuaConfigReader::RenumberString(_byte* value) const {
  const _long fileSlot = LongAt(value);
  if (fileSlot >= 2 && _dword(fileSlot - 2) < mNumbers.Count()) PutLongAt(value, mNumbers[_dword(fileSlot - 2)]);
}

LuaConfig::Node* LuaConfigReader::ReadNode(_dword depth) {
  if (depth > LuaConfig::kMaxDepth) {
    mTooDeep = _true;
    return _null;
  }
  _byte header[24];
  if (!Take(header, 24)) return _null;
  LuaConfig::Node* node = new LuaConfig::Node;
  for (int i = 0; i < 24; ++i) node->mHeader[i] = header[i];
  const _long arrayCount = LongAt(header);
  const _long hashCount = LongAt(header + 4);
  // The count is signed, so a negative one skips the loop.
  for (_long i = 0; i < arrayCount && !mStopped && !mTooDeep; ++i) {
    LuaConfig::Element element;
    if (!Take(&element.mType, 1)) break;
    if (element.mType == LuaConfig::kNode) {
      element.mNode = ReadNode(depth + 1);
      // Dropping the element keeps the rule that a stored kNode element has a node.
      if (element.mNode == _null) break;
    } else {
      if (!Take(element.mValue, 8)) break;
      if (element.mType == LuaConfig::kString) RenumberString(element.mValue);
    }
    node->mArray.Add(element);
  }
  for (_long i = 0; i < hashCount && !mStopped && !mTooDeep; ++i) {
    LuaConfig::Entry entry;
    if (!Take(entry.mBytes, 24)) break;
    if (entry.mBytes[LuaConfig::kEntryKeyType] == LuaConfig::kString) RenumberString(entry.mBytes);
    if (entry.mBytes[LuaConfig::kEntryValueType] == LuaConfig::kString) RenumberString(entry.mBytes + 8);
    if (entry.mBytes[LuaConfig::kEntryValueType] == LuaConfig::kNode) {
      entry.mNode = ReadNode(depth + 1);
      if (entry.mNode == _null) break;
    }
    node->mHash.Add(entry);
  }
  // A node cut short is still returned, so its parents can attach it. Null means a truncated
  // header or too much depth.
  return node;
}

LuaConfig* LuaConfigReader::Read() {
  _byte magic[4];
  _long nameLength = 0;
  // The sign test precedes the casts, where a negative length would become a huge unsigned one.
  if (!Take(magic, 4) || !TakeLong(&nameLength) || nameLength < 0 || _dword(mEnd - mAt) < _dword(nameLength)) {
    PrintTraceAndError(u"[LS] Load config nodes failed");
    return _null;
  }
  mConfig = new LuaConfig;
  for (_long i = 0; i < nameLength; ++i) mConfig->mName.Add(_chara(mAt[i]));
  mConfig->mName.Add(0);
  mAt += nameLength;
  if (!mConfig->OpenState()) {
    PrintTraceAndError(u"[LS] Can't open new lua state");
    delete mConfig;
    return _null;
  }
  _bool failed = _false;
  // If the file ends inside the strings, mStopped is set, ReadNode gets no header and the load
  // fails; a partial tree needs at least the root's header.
  for (;;) {
    _long length = 0;
    if (!TakeLong(&length) || length == -1) break;
    if (length < 0 || _dword(mEnd - mAt) < _dword(length)) {
      mStopped = _true;
      break;
    }
    const _long number = mConfig->InternString(reinterpret_cast<const _chara*>(mAt), _dword(length));
    if (number == 0) {
      failed = _true;
      break;
    }
    // Repeated strings are added too, so that positions match the file's numbering.
    mNumbers.Add(number);
    mAt += length;
  }
  if (!failed) mConfig->mRoot = ReadNode(0);
  if (failed || mConfig->mRoot == _null || mTooDeep) {
    PrintTraceAndError(u"[LS] Load config nodes failed");
    delete mConfig;
    return _null;
  }
  // Comes after the root is read, because Finish stores mRoot in slot 1.
  mConfig->Finish();
  return mConfig;
}

// The caller owns the returned configuration.
LuaConfig* LuaConfig::Load(const _byte* data, _dword size) {
  LuaConfigReader reader(data, size);
  return reader.Read();
}

}  // namespace Orvex
