/*
 * Answers a null reader, so a caller must test the pointer before using it.
 */
#include "tools/mctool/ToolSignatures.h"

namespace Orvex {

std::unique_ptr<SignatureReader> ToolSignatureReader() { return nullptr; }

}  // namespace Orvex
