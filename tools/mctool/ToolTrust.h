#pragma once

#include <string>

namespace Orvex {

// --cacert FILE: the PEM certificates of a private CA, trusted for https
// besides the system's roots by every download of the command. False (with
// the reason on standard error) when FILE holds no usable certificate.
bool TrustCaFile(const std::u16string& path);

}  // namespace Orvex
