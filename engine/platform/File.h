#pragma once

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

class NamedByteBuffer;

// The engine's file handle. Owns one operating-system handle (null while
// closed; an invalid handle from the system is never stored) and the text
// encoding of WriteText. Closing is idempotent and the destructor closes.
// A File belongs to one thread at a time.
class File {
 public:
  // Encodings of WriteText; any value other than these two is the ANSI code page.
  static constexpr _dword _ENCODING_ANSI = 0;
  static constexpr _dword _ENCODING_UTF16LE = 1;
  static constexpr _dword _ENCODING_UTF8 = 2;

  // Files of this size or more are not read whole.
  static constexpr _qword _MAX_WHOLE_SIZE = 0x80000000u;

  File() = default;
  ~File() { Close(); }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept : mHandle(other.mHandle), mEncoding(other.mEncoding) { other.mHandle = _null; }
  File& operator=(File&& other) noexcept;

  // Closes any open handle; creates the parent directories of path, clears
  // the read-only attribute of an existing file and opens it for reading
  // and writing with its content discarded, shared for reading.
  _bool Create(StringPtr path);
  // As Create, and the handle may move the file while it is open (MoveTo):
  // for a file written under a temporary name.
  _bool CreateMovable(StringPtr path);
  // Closes any open handle; opens an existing file for reading, shared for
  // reading and writing.
  _bool OpenForRead(StringPtr path);
  // Closes any open handle; clears the read-only attribute and opens an
  // existing file for reading and writing, shared for reading.
  _bool OpenForUpdate(StringPtr path);
  void Close();
  _bool IsOpen() const { return mHandle != _null; }

  // 0 while closed.
  _qword Size() const;
  // Absolute position from the start; false while closed or when refused.
  _bool Seek(_qword position);
  // 0 while closed.
  _qword Tell() const;
  // Truncates or extends the file to n bytes; the position is kept.
  _bool SetLength(_qword n);
  // Moves the file opened by CreateMovable from path (the name it was
  // opened under) to target in the same folder, replacing a file there; the
  // handle stays open on it. Through the handle where the system allows,
  // which spares opening the file again. False while closed or when
  // refused (the file keeps its name).
  _bool MoveTo(StringPtr path, StringPtr target);
  // Hands everything written so far to the disk; false while closed or
  // when the system refuses.
  _bool Flush();

  // Reads n bytes. With `done` the count is stored and any successful call
  // succeeds; without it only a complete read succeeds. n = 0 succeeds at
  // once; a closed file fails; a null buffer is a contract violation.
  _bool Read(void* buffer, _dword n, _dword* done = _null);
  // As Read, from an absolute position, in the system's cheapest form (a
  // positional read, or a seek and a read). The file position afterwards
  // is unspecified: a caller that goes on with Read or Write seeks first.
  _bool ReadAt(_qword position, void* buffer, _dword n, _dword* done = _null);
  // As Read, for writing.
  _bool Write(const void* buffer, _dword n, _dword* written = _null);
  // The four bytes of value, little-endian.
  _bool WriteInt32(_dword value);
  // The text in the file's encoding: UTF-16LE units (no NUL, no byte-order
  // mark), UTF-8 or the ANSI code page. An empty text succeeds at once.
  _bool WriteText(StringPtr text);
  // The whole file from its start into buffer, made exactly the file's size
  // (empty for a 0-byte file); fails for files of 2 GiB or more and when a
  // byte is missing, leaving the buffer empty. The buffer's name is untouched.
  _bool ReadWhole(NamedByteBuffer& buffer);

  // UTF-16LE unless changed.
  _dword GetTextEncoding() const { return mEncoding; }
  void SetTextEncoding(_dword encoding) { mEncoding = encoding; }

 private:
  // Platform transfers of n > 0 bytes through the open handle; `done`
  // receives the count. False on a system error before anything moved.
  _bool ReadHandle(void* buffer, _dword n, _dword& done);
  _bool ReadHandleAt(_qword position, void* buffer, _dword n, _dword& done);
  _bool WriteHandle(const void* buffer, _dword n, _dword& done);

  _handle mHandle = _null;
  _dword mEncoding = _ENCODING_UTF16LE;
};

}  // namespace Orvex
