#pragma once

#include "engine/common/Types.h"

namespace Orvex {

class IDataArchive;

// Copies every item of one archive into another (or moves it: each item is
// removed from the source once written), item by item. A chunk-archive or
// reserved-type destination receives nothing. Between two disk archives
// the files are copied as files. Otherwise each item is read whole as
// stored (a chunk archive's items decompressed) and written with its
// checksum; items that do not open or read are skipped, and a move removes
// only what was written.
void CopyArchiveItems(IDataArchive& source, IDataArchive& destination, _bool move);

}  // namespace Orvex
