/*
 * Reads arguments and writes the result of a call record that may be null. The index checks go
 * through CallArgumentCount, which gives 0 for a null record, so they cover that case too.
 */
#include "launcher/core/NamedCall.h"

#include "engine/common/String.h"

namespace Orvex {

_dword CallArgumentCount(const NamedCall* call) { return call != _null ? call->mArguments.Count() : 0; }

StringPtr CallText(const NamedCall* call, _dword index) {
  if (index >= CallArgumentCount(call)) return StringPtr();
  const Variable& value = call->mArguments[index];
  return value.BaseType() == _VAR_STRING && !value.IsArray() ? value.Text() : StringPtr();
}

_long CallNumber(const NamedCall* call, _dword index) {
  if (index >= CallArgumentCount(call)) return 0;
  return call->mArguments[index].AsInt32();
}

void SetCallResult(NamedCall* call, _bool value) {
  if (call == _null || call->mResult == _null) return;
  Variable& result = *call->mResult;
  // A slot typed otherwise takes the boolean as its new type.
  if (result.Type() != _VAR_BOOL) {
    // The name is held in a String of its own, because Reset rewrites the variable it came from.
    const String name = result.Name();
    result.Reset(name, _VAR_BOOL);
  }
  result.SetBool(value);
}

}  // namespace Orvex
