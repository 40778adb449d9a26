#pragma once

// A named call (message 1086): its name travels as the first parameter,
// this record as the second. The caller owns the record; the launcher reads
// the arguments and may write the result.

#include "engine/common/Array.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"
#include "engine/common/Variable.h"

namespace Orvex {

struct NamedCall {
  Array<Variable> mArguments;
  Variable* mResult = _null;
};

// The number of arguments; 0 without a record.
_dword CallArgumentCount(const NamedCall* call);
// A text argument: only a _VAR_STRING value counts; "" for any other type,
// past the end or without a record.
StringPtr CallText(const NamedCall* call, _dword index);
// A number argument, from any numeric type; 0 otherwise.
_long CallNumber(const NamedCall* call, _dword index);
// Stores a boolean answer when the record has a result slot.
void SetCallResult(NamedCall* call, _bool value);

}  // namespace Orvex
