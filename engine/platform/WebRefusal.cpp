#include "engine/platform/WebRefusal.h"

namespace Orvex {
namespace {

struct RefusalName {
  const _char* mText;
  const char* mAscii;
};

constexpr RefusalName kNames[] = {
    {u"not refused", "not refused"},
    {u"self-signed certificate", "self-signed certificate"},
    {u"certificate of an unknown CA", "certificate of an unknown CA"},
    {u"certificate expired or not yet valid", "certificate expired or not yet valid"},
    {u"certificate for another host name", "certificate for another host name"},
    {u"certificate revoked", "certificate revoked"},
    {u"untrusted certificate", "untrusted certificate"},
    {u"redirect from https to http", "redirect from https to http"},
};

const RefusalName& NameOf(WebRefusal refusal) {
  const _dword index = static_cast<_dword>(refusal);
  return kNames[index < sizeof(kNames) / sizeof(kNames[0]) ? index : static_cast<_dword>(WebRefusal::kUntrusted)];
}

}  // namespace

const _char* WebRefusalText(WebRefusal refusal) { return NameOf(refusal).mText; }
const char* WebRefusalAscii(WebRefusal refusal) { return NameOf(refusal).mAscii; }

}  // namespace Orvex
