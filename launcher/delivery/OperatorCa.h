#pragma once

// The operator's CA of the trust settings ("caFile="), put in force for
// every https download of the process besides the system's roots: the
// program's PEM resource of that name, or else a file of that name (a
// relative one beside the program). A name that is neither, or text that
// is no certificate, leaves the system's roots alone, with a log line.

#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

enum class OperatorCaOutcome {
  kNone,      // no name given: the system's roots alone
  kResource,  // the program's resource of that name
  kFile,      // the file of that name
  kRefused,   // neither could be used: the system's roots alone
};

// programFolder: where a relative file name is looked for.
OperatorCaOutcome ApplyOperatorCa(const String& caFile, StringPtr programFolder);

// The file a name stands for: as given when absolute, else in the folder.
String OperatorCaPath(const String& caFile, StringPtr programFolder);

}  // namespace Orvex
