#pragma once

// The operator's trust settings the program carries (resource "TRUST.INI")
// and the check of a downloaded program against them before it is started:
// an accepted publisher's signature, or an accepted digest.

#include <memory>

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"
#include "launcher/delivery/LoaderTrust.h"
#include "launcher/delivery/win32/AuthenticodeSignatures.h"

namespace Orvex {

// The carried settings; none (nothing accepted) when the program has none.
LoaderTrust ProgramTrust();

// The file held and checked: the hold when it may be started. The caller
// keeps the hold until the program has been started, so that what starts
// is what was checked. A refused file (also one that cannot be held) is
// deleted when it can be and the refusal logged with what names it
// ("plugin installer", "hall program"); the result is then null.
std::unique_ptr<AuthenticodeFile> AcceptDownloadedProgram(StringPtr path, const _char* what);

}  // namespace Orvex
