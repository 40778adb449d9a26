#pragma once

#include <memory>
#include <string>

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

// The operator's own CA certificates for https downloads: trusted besides
// the system's roots, by every later download of the process. PEM text
// ("-----BEGIN CERTIFICATE-----" blocks), kept as given.
namespace WebTrust {

constexpr _dword kMaxBytes = 256u << 10;
constexpr _dword kMaxCertificates = 32;

// Replaces the certificates by those of the PEM text. False (and nothing
// changed) for text without a complete certificate block, with more than
// kMaxCertificates of them, or larger than kMaxBytes.
_bool SetCertificates(const void* pem, _dword bytes);
// The same from a file; false also when it cannot be read.
_bool LoadCertificates(StringPtr path);
// Back to the system's roots alone.
void Clear();

// The PEM text now in force, null when none; safe on any thread.
std::shared_ptr<const std::string> Certificates();

// The complete certificate blocks of PEM text, in order, each from its
// "-----BEGIN" line to the end of its "-----END" line; at most `max`.
// Anything between blocks is skipped. Linear in the size.
_dword CountCertificateBlocks(const char* pem, _dword bytes, _dword max);

}  // namespace WebTrust

}  // namespace Orvex
