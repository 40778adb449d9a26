/*
 * Holds the parts of File that need no direct system call: argument checks, the treatment of short
 * transfers, text conversion and whole-file reading. WriteInt32 and WriteText go through Write,
 * and ReadWhole through Read, so the same checks apply to them.
 */
#include "engine/platform/File.h"

#include "engine/common/Assert.h"
#include "engine/common/Memory.h"
#include "engine/common/NamedByteBuffer.h"
#include "engine/common/StringEncoding.h"

namespace Orvex {

File& File::operator=(File&& other) noexcept {
  // Without this test a self-move would close the handle and lose it.
  if (this != &other) {
    Close();
    mHandle = other.mHandle;
    mEncoding = other.mEncoding;
    // Leaves one owner, so the other object's destructor does not close the handle.
    other.mHandle = _null;
  }
  return *this;
}

_bool File::Read(void* buffer, _dword n, _dword* done) {
  if (done != _null) *done = 0;
  // Tested before the handle and the buffer, so a zero-length read succeeds even on a closed file.
  if (n == 0) return _true;
  if (mHandle == _null) return _false;
  if (!OV_ASSERT(buffer != _null)) return _false;
  _dword count = 0;
  _bool ok = ReadHandle(buffer, n, count);
  // With 40 bytes left, a read of 100 stores 40 and succeeds here, but fails below when no count
  // was asked for.
  if (done != _null) {
    *done = count;
    return ok;
  }
  return ok && count == n;
}

_bool File::ReadAt(_qword position, void* buffer, _dword n, _dword* done) {
  if (done != _null) *done = 0;
  if (n == 0) return _true;
  // File offsets are signed 64-bit numbers, so larger positions are refused.
  if (mHandle == _null || position > 0x7FFFFFFFFFFFFFFFull) return _false;
  if (!OV_ASSERT(buffer != _null)) return _false;
  _dword count = 0;
  _bool ok = ReadHandleAt(position, buffer, n, count);
  if (done != _null) {
    *done = count;
    return ok;
  }
  return ok && count == n;
}

_bool File::Write(const void* buffer, _dword n, _dword* written) {
  if (written != _null) *written = 0;
  if (n == 0) return _true;
  if (mHandle == _null) return _false;
  if (!OV_ASSERT(buffer != _null)) return _false;
  _dword count = 0;
  _bool ok = WriteHandle(buffer, n, count);
  if (written != _null) {
    *written = count;
    return ok;
  }
  return ok && count == n;
}

_bool File::WriteInt32(_dword value) {
  // Shifting fixes the order on any machine: 0x11223344 is written as 44 33 22 11.
  const _byte bytes[4] = {_byte(value), _byte(value >> 8), _byte(value >> 16), _byte(value >> 24)};
  return Write(bytes, sizeof(bytes));
}

_bool File::WriteText(StringPtr text) {
  const _dword units = text.Length();
  if (units == 0) return _true;
  if (mEncoding == _ENCODING_UTF16LE) {
    // Engine text is UTF-16 in the machine's order, little-endian on every target.
    return Write(text.Str(), units * _dword(sizeof(_char)));
  }
  _dword length = 0;
  // Given no target buffer, the converter returns a heap block and its length; the block is
  // released here whether or not the write succeeds.
  _chara* bytes = mEncoding == _ENCODING_UTF8
                      ? StringEncoding::WideToUtf8(_null, 0, text.Str(), _long(units), &length)
                      : StringEncoding::WideToAnsi(_null, 0, text.Str(), _long(units), &length);
  if (bytes == _null) return _false;
  _bool ok = Write(bytes, length);
  HeapFree(bytes);
  return ok;
}

_bool File::ReadWhole(NamedByteBuffer& buffer) {
  const _qword size = Size();
  // Size gives 0 for a closed file too, so the handle test tells it from an empty one. The size
  // limit makes the later casts to 32 bits lossless.
  if (mHandle == _null || size >= _MAX_WHOLE_SIZE || !Seek(0)) return _false;
  if (size == 0) {
    buffer.Release();
    return _true;
  }
  if (!buffer.Create(_dword(size))) return _false;
  // No count is passed, so a file that has become shorter since Size fails instead of leaving a
  // partly filled buffer.
  if (Read(buffer.Data(), _dword(size))) return _true;
  buffer.Release();
  return _false;
}

}  // namespace Orvex
