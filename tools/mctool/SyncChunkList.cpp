#include "tools/mctool/SyncChunkList.h"

#include "engine/common/NamedByteBuffer.h"
#include "engine/common/String.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/WebRequest.h"
#include "engine/platform/WholeFile.h"
#include "tools/mctool/ToolText.h"

namespace Orvex {
namespace {

constexpr _dword kListTimeout = 30000;
// The largest list: a package of 2 GiB.
constexpr _long kMaxListBytes = ChunkList::kHeaderSize + 16 * 32768;

bool IsWeb(const std::u16string& text) { return text.rfind(u"http://", 0) == 0 || text.rfind(u"https://", 0) == 0; }

// At most kMaxListBytes of the address: a larger answer is no list.
bool Download(const std::u16string& url, NamedByteBuffer& body) {
  WebRequest request;
  request.mUrl = String(url.c_str());
  request.mTarget = &body;
  request.mTimeout = kListTimeout;
  request.mRangeBegin = 0;
  request.mRangeEnd = kMaxListBytes + 1;
  return PerformRequest(&request) && body.Size() <= _dword(kMaxListBytes);
}

}  // namespace

bool FindSyncChunkList(const std::u16string& source, const std::u16string& given, ChunkList& list, bool& found,
                       std::string& error) {
  found = false;
  std::u16string where = given;
  if (where.empty()) {
    // Beside the package: its address without the offset query.
    const std::u16string package = source.substr(0, source.find(u'?'));
    if (!IsWeb(package) && !FileExists(package.c_str())) return true;
    where = package + u".chunks";
  }
  NamedByteBuffer bytes;
  const bool read = IsWeb(where) ? Download(where, bytes) : FileExists(where.c_str()) && ReadWholeFile(where.c_str(), bytes);
  if (!read) {
    if (given.empty()) return true;
    error = "cannot read the chunk list '" + ToolUtf8(where) + "'";
    return false;
  }
  if (!list.Load(bytes.Data(), bytes.Size())) {
    error = "'" + ToolUtf8(where) + "' is no chunk list";
    // Beside the package only a list that is one counts.
    return given.empty();
  }
  found = true;
  return true;
}

}  // namespace Orvex
