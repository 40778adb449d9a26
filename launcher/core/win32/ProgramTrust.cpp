/*
 * Decides whether a downloaded program may be started, by trust settings carried in the running
 * program's resources. AcceptDownloadedProgram reads them through ProgramTrust at each call and
 * lets CheckLoaderTrust judge the file.
 */
#include "launcher/core/win32/ProgramTrust.h"

#include "engine/common/Print.h"
#include "engine/common/TextReader.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/ProgramResource.h"
#include "launcher/delivery/LoaderTrustCheck.h"
#include "launcher/delivery/win32/AuthenticodeSignatures.h"

namespace Orvex {

LoaderTrust ProgramTrust() {
  TextReader reader;
  if (!LoadProgramResource(_null, u"TRUST.INI", reader)) {
    PrintTrace(u"[MC] No trust settings in the program: no loader is accepted");
    return LoaderTrust();
  }
  return ReadLoaderTrust(reader);
}

_bool AcceptDownloadedProgram(StringPtr path, const _char* what) {
  AuthenticodeSignatures signatures;
  const TrustDecision decision = CheckLoaderTrust(path, ProgramTrust(), signatures);
  if (decision.mAccepted) return _true;
  // After a refusal the caller must not count on the path any more.
  RemoveFile(path);
  // The log names the signer of a signed file and the digest of an unsigned one.
  if (decision.mSigned) {
    PrintTraceAndError(u"[MC] Refused %ls %ls: signer %ls is not accepted", what, path.Str(), decision.mSigner.Str());
  } else {
    PrintTraceAndError(u"[MC] Refused %ls %ls: digest %ls is not accepted", what, path.Str(), decision.mDigest.Str());
  }
  return _false;
}

}  // namespace Orvex
