#pragma once

#include <memory>

#include "launcher/delivery/SignatureReader.h"

namespace Orvex {

// The system's signature checks as the launcher asks them; null where the
// platform has none (the native build), so that no file is judged without
// its signature.
std::unique_ptr<SignatureReader> ToolSignatureReader();

}  // namespace Orvex
