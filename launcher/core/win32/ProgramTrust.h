#pragma once

// The operator's trust settings the program carries (resource "TRUST.INI")
// and the check of a downloaded program against them before it is started:
// an accepted publisher's signature, or an accepted digest.

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"
#include "launcher/delivery/LoaderTrust.h"

namespace Orvex {

// The carried settings; none (nothing accepted) when the program has none.
LoaderTrust ProgramTrust();

// Whether the file may be started. A refused file is deleted and the
// refusal logged with what names it ("plugin installer", "hall program").
_bool AcceptDownloadedProgram(StringPtr path, const _char* what);

}  // namespace Orvex
