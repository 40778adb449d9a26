#pragma once

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

// Receives one entry of a zip file: its name (from UTF-8), its plain bytes
// and their CRC-32.
using ZipEntryCallback = void (*)(StringPtr name, const _byte* data, _dword length, _dword crc, void* user);

// Reads the local file headers of a zip file from its start up to the
// central directory. Entries stored (method 0) or deflated (method 8) are
// taken when there is no extension or their name's extension equals it
// (ignoring case); directory entries are passed over. Every length is
// checked against the data before use, names must stay inside the archive
// (IsContainedName), deflated data must inflate to exactly the declared
// size and every entry must match its CRC-32. Anything else fails the whole
// read with a log line ("[RM] Zip ..."), and then no entry is handed on.
_bool ReadZipEntries(const _byte* data, _dword size, StringPtr extension, ZipEntryCallback entry, void* user);

}  // namespace Orvex
