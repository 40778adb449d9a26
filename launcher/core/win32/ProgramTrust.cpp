#include "launcher/core/win32/ProgramTrust.h"

#include "engine/common/Print.h"
#include "engine/common/TextReader.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/ProgramResource.h"
#include "launcher/delivery/LoaderTrustCheck.h"

namespace Orvex {

LoaderTrust ProgramTrust() {
  TextReader reader;
  if (!LoadProgramResource(_null, u"TRUST.INI", reader)) {
    PrintTrace(u"[MC] No trust settings in the program: no loader is accepted");
    return LoaderTrust();
  }
  return ReadLoaderTrust(reader);
}

std::unique_ptr<AuthenticodeFile> AcceptDownloadedProgram(StringPtr path, const _char* what) {
  AuthenticodeSignatures signatures;
  std::unique_ptr<CheckedFile> held;
  const TrustDecision decision = CheckLoaderTrust(path, ProgramTrust(), signatures, held);
  if (decision.mAccepted) return std::unique_ptr<AuthenticodeFile>(static_cast<AuthenticodeFile*>(held.release()));
  held.reset();
  RemoveFile(path);
  PrintTraceAndError(u"%ls", RefusalLogLine(decision, what, path).Str());
  return nullptr;
}

}  // namespace Orvex
