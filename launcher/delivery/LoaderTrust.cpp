#include "launcher/delivery/LoaderTrust.h"

#include <cstring>

#include "engine/common/IniValue.h"
#include "engine/common/StringFormatter.h"
#include "engine/platform/WholeFile.h"

namespace Orvex {

namespace {

const _char kSection[] = u"trust";

String Lookup(TextReader& reader, StringPtr key) {
  String value;
  if (!IniValue(reader, kSection, key, value)) return String();
  return value;
}

}  // namespace

LoaderTrust ReadLoaderTrust(TextReader& reader) {
  LoaderTrust trust;
  for (_dword i = 0; i < kTrustPublishers; ++i) {
    trust.mPublishers[i] = Lookup(reader, StringFormatter::Format(u"publisher%d", _long(i + 1)));
  }
  for (_dword i = 0; i < kTrustDigests; ++i) {
    trust.mDigests[i] = Lookup(reader, StringFormatter::Format(u"digest%d", _long(i + 1)));
  }
  trust.mRevocationURL = Lookup(reader, u"revocationURL");
  trust.mSupport = Lookup(reader, u"support");
  trust.mCaFile = Lookup(reader, u"caFile");
  return trust;
}

_bool ReadLoaderTrustFile(StringPtr path, LoaderTrust& trust) {
  TextReader reader;
  if (!ReadWholeFile(path, reader)) return _false;
  trust = ReadLoaderTrust(reader);
  return _true;
}

_bool IsAcceptedPublisher(const LoaderTrust& trust, const String& signer) {
  if (signer.IsEmpty()) return _false;
  for (const String& publisher : trust.mPublishers) {
    if (publisher.Length() == signer.Length() &&
        std::memcmp(publisher.Str(), signer.Str(), signer.Length() * sizeof(_char)) == 0) {
      return _true;
    }
  }
  return _false;
}

String RefusalText(const _char* text, const String& support) {
  String refusal(text);
  // "Invalid loader, contact" with support "the help desk" gives "Invalid loader, contact the help
  // desk".
  if (!support.IsEmpty()) {
    refusal += u' ';
    refusal += support;
  }
  return refusal;
}

_bool IsAcceptedDigest(const LoaderTrust& trust, StringPtr digest) {
  // CheckLoaderTrust passes an empty text for an unreadable file, which would otherwise match an
  // unused slot.
  if (digest.IsEmpty()) return _false;
  for (const String& accepted : trust.mDigests) {
    if (String::Compare(accepted, digest, _false) == 0) return _true;
  }
  return _false;
}

}  // namespace Orvex
