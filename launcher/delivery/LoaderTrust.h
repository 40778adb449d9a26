#pragma once

// The loader trust settings: which publishers and which unsigned builds the
// launcher loads, where the revocation list lives and whom a refusal text
// names. One operator file, in this form:
//
//   [trust]
//   publisher1=Name as the certificate shows it   (up to publisher3)
//   digest1=<digest text of an accepted unsigned build>   (up to digest4)
//   revocationURL=http://...
//   support=support address shown in refusal texts
//   caFile=the operator's CA (PEM) for https: a resource of the program or
//          a file (relative: beside the program); see OperatorCa.h
//
// A missing or empty key means "none".

#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/common/TextReader.h"
#include "engine/common/Types.h"

namespace Orvex {

constexpr _dword kTrustPublishers = 3;
constexpr _dword kTrustDigests = 4;

struct LoaderTrust {
  String mPublishers[kTrustPublishers];
  String mDigests[kTrustDigests];
  String mRevocationURL;
  String mSupport;
  String mCaFile;
};

// Reads the [trust] section of INI text; keys it lacks stay empty.
LoaderTrust ReadLoaderTrust(TextReader& reader);

// The same from a file; false (and trust untouched) when the file cannot be
// read.
_bool ReadLoaderTrustFile(StringPtr path, LoaderTrust& trust);

// The signer's display name equals one of the publishers, case and all,
// over its whole length. An empty name is never accepted (a certificate
// name with a NUL inside reaches here empty, see CheckSignature).
_bool IsAcceptedPublisher(const LoaderTrust& trust, const String& signer);

// A refusal shown on the loading screen: "<text> <support>"; without a
// support address the text alone.
String RefusalText(const _char* text, const String& support);

// The digest text equals one of the accepted digests without regard to
// case. An empty text is never accepted.
_bool IsAcceptedDigest(const LoaderTrust& trust, StringPtr digest);

}  // namespace Orvex
