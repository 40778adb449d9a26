// libFuzzer target: the revocation list. Every entry read must lie inside
// the bytes, and looking up each entry's digest finds an entry with it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "launcher/delivery/RevocationList.h"

using namespace Orvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const std::vector<RevocationEntry> list = ReadRevocationList(size != 0 ? data : nullptr, _dword(size));
  size_t bytes = 0;
  for (const RevocationEntry& entry : list) bytes += 20 + 2 * size_t(entry.mMessage.Length());
  if (bytes > size) __builtin_trap();
  for (const RevocationEntry& entry : list) {
    const RevocationEntry* found = FindRevocation(list, entry.mDigest);
    if (found == nullptr || !(found->mDigest == entry.mDigest)) __builtin_trap();
  }
  return 0;
}
