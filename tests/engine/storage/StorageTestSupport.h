#pragma once

// Test helpers for streams and archives: bytes as std::string, streams held
// and released, and an archive's whole content read through its interface.

#include <map>
#include <string>

#include "engine/common/ByteBuffer.h"
#include "engine/common/NamedByteBuffer.h"
#include "engine/storage/DataStream.h"
#include "engine/storage/IDataArchive.h"

namespace Orvex::Testing {

inline std::string Bytes(const ByteBuffer& buffer) {
  return std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.Size());
}

inline std::u16string Text(const String& text) { return std::u16string(text.Str(), text.Length()); }

// ASCII to engine text, and a name with a number ("item" 7 -> u"item7").
inline std::u16string U16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }
inline std::u16string Numbered(const char* prefix, long n) { return U16(prefix + std::to_string(n)); }

// Holds a stream and releases it at the end of the scope.
class HeldStream {
 public:
  explicit HeldStream(IDataStream* stream) : mStream(stream) {}
  ~HeldStream() { ReleaseStream(mStream); }
  HeldStream(const HeldStream&) = delete;
  HeldStream& operator=(const HeldStream&) = delete;
  IDataStream* operator->() const { return mStream; }
  IDataStream* Get() const { return mStream; }
  explicit operator bool() const { return mStream != nullptr; }

 private:
  IDataStream* mStream;
};

// The whole stream as stored ("<missing>" when the archive has no such item).
inline std::string ReadItem(IDataArchive& archive, const std::u16string& name, bool decompress = false) {
  HeldStream stream(archive.OpenStream(name.c_str()));
  if (!stream) return "<missing>";
  NamedByteBuffer buffer;
  if (!stream->ReadAll(buffer, decompress)) return "<unreadable>";
  return Bytes(buffer);
}

// Every item by the name Enumerate reports, read through OpenStream.
inline std::map<std::u16string, std::string> Contents(IDataArchive& archive) {
  std::map<std::u16string, std::string> items;
  archive.Enumerate(
      [](StringPtr name, void* user, void*) {
        (*static_cast<std::map<std::u16string, std::string>*>(user))[name.Str()] = std::string();
        return _true;
      },
      &items, nullptr);
  for (auto& [name, bytes] : items) bytes = ReadItem(archive, name);
  return items;
}

inline _bool WriteText(IDataArchive& archive, const std::u16string& name, const std::string& bytes,
                       const Digest& checksum = kZeroDigest) {
  return archive.WriteItem(name.c_str(), bytes.data(), _dword(bytes.size()), checksum);
}

}  // namespace Orvex::Testing
