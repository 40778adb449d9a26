/*
 * Makes a new AuthenticodeSignatures on each call and gives its ownership to the caller.
 */
#include "tools/mctool/ToolSignatures.h"

#include "launcher/delivery/win32/AuthenticodeSignatures.h"

namespace Orvex {

std::unique_ptr<SignatureReader> ToolSignatureReader() { return std::make_unique<AuthenticodeSignatures>(); }

}  // namespace Orvex
