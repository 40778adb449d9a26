/*
 * Keeps one process-wide PEM text of extra certificates and lends it out through shared pointers.
 * Text from memory and text from a file pass the same size and block-count checks, and only then
 * does a copy replace the stored one under the lock. A reader takes its reference under that lock
 * and uses the text after releasing it, so replacing or clearing the certificates never alters
 * text that a transfer already holds.
 */
#include "engine/platform/WebTrust.h"

#include <cstring>
#include <mutex>

#include "engine/common/NamedByteBuffer.h"
#include "engine/common/Print.h"
#include "engine/platform/File.h"
#include "engine/platform/WholeFile.h"

namespace Orvex {
namespace WebTrust {
namespace {

constexpr char kBegin[] = "-----BEGIN CERTIFICATE-----";
constexpr char kEnd[] = "-----END CERTIFICATE-----";

struct Store {
  std::mutex mLock;  // guards mPem
  std::shared_ptr<const std::string> mPem;
};

Store& TheStore() {
  // Never destroyed: downloads may still run while the program ends.
  static Store* store = new Store();
  return *store;
}

// The first occurrence of `what` in [from, end), or end. At most
// strlen(what) bytes are compared per position: linear in the size.
const char* Find(const char* from, const char* end, const char* what) {
  // The loop condition keeps the memchr range at one byte or more and memcmp inside the text. With
  // 30 bytes left and a 27-byte marker, only the first 4 positions can start a match.
  const std::size_t length = std::strlen(what);
  const char* p = from;
  while (static_cast<std::size_t>(end - p) >= length) {
    const void* hit = std::memchr(p, what[0], static_cast<std::size_t>(end - p) - length + 1);
    if (hit == nullptr) return end;
    p = static_cast<const char*>(hit);
    if (std::memcmp(p, what, length) == 0) return p;
    ++p;
  }
  return end;
}

}  // namespace

_dword CountCertificateBlocks(const char* pem, _dword bytes, _dword max) {
  if (pem == _null) return 0;
  const char* end = pem + bytes;
  _dword count = 0;
  const char* p = pem;
  // Counting stops once count passes max, not when it reaches it: 40 blocks with a max of 32 give
  // 33, which is how SetCertificates tells too many from exactly 32.
  while (count <= max) {
    const char* begin = Find(p, end, kBegin);
    if (begin == end) break;
    const char* close = Find(begin + sizeof(kBegin) - 1, end, kEnd);
    if (close == end) break;
    // A block with another BEGIN inside is no block.
    if (Find(begin + sizeof(kBegin) - 1, close, kBegin) == close) ++count;
    // The search resumes behind the END marker even when the block was not counted, so BEGIN,
    // BEGIN, END adds nothing.
    p = close + sizeof(kEnd) - 1;
  }
  return count;
}

_bool SetCertificates(const void* pem, _dword bytes) {
  const char* text = static_cast<const char*>(pem);
  if (text == _null || bytes == 0 || bytes > kMaxBytes) {
    PrintTraceAndError(u"[WS] Trusted certificates refused : %d bytes (at most %d)", static_cast<int>(bytes),
                       static_cast<int>(kMaxBytes));
    return _false;
  }
  const _dword count = CountCertificateBlocks(text, bytes, kMaxCertificates);
  if (count == 0 || count > kMaxCertificates) {
    PrintTraceAndError(u"[WS] Trusted certificates refused : %d certificate block(s) (1 to %d)", static_cast<int>(count),
                       static_cast<int>(kMaxCertificates));
    return _false;
  }
  // The copy is made before the lock is taken, so readers never wait for the allocation.
  auto copy = std::make_shared<const std::string>(text, bytes);
  Store& store = TheStore();
  std::lock_guard<std::mutex> hold(store.mLock);
  store.mPem = copy;
  PrintTrace(u"[WS] Trusted certificates : %d of the operator besides the system's", static_cast<int>(count));
  return _true;
}

_bool LoadCertificates(StringPtr path) {
  File file;
  // An oversized file is refused before its content is read into memory. A file that does not open
  // falls through to ReadWholeFile, whose failure is logged below.
  if (file.OpenForRead(path) && file.Size() > kMaxBytes) {
    PrintTraceAndError(u"[WS] Trusted certificates refused, file larger than %d bytes : %ls",
                       static_cast<int>(kMaxBytes), path.Str());
    return _false;
  }
  file.Close();
  NamedByteBuffer buffer;
  if (!ReadWholeFile(path, buffer)) {
    PrintTraceAndError(u"[WS] Trusted certificates cannot be read : %ls", path.Str());
    return _false;
  }
  return SetCertificates(buffer.Data(), buffer.Size());
}

void Clear() {
  Store& store = TheStore();
  std::lock_guard<std::mutex> hold(store.mLock);
  store.mPem.reset();
}

std::shared_ptr<const std::string> Certificates() {
  Store& store = TheStore();
  std::lock_guard<std::mutex> hold(store.mLock);
  return store.mPem;
}

}  // namespace WebTrust
}  // namespace Orvex
