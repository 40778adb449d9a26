#include "launcher/delivery/OperatorCa.h"

#include "engine/common/NamedByteBuffer.h"
#include "engine/common/Path.h"
#include "engine/common/Print.h"
#include "engine/platform/ProgramResource.h"
#include "engine/platform/WebTrust.h"

namespace Orvex {

String OperatorCaPath(const String& caFile, StringPtr programFolder) {
  if (IsAbsolutePath(caFile) || caFile[0] == u'\\' || caFile[0] == u'/' || programFolder.IsEmpty()) return caFile;
  String path(programFolder.Str());
  // The folder's own separator: the native build's folders use '/'.
  const _char separator = path.IndexOf(u'\\') >= 0 ? u'\\' : u'/';
  if (path[path.Length() - 1] != separator) path += separator;
  path += caFile;
  return path;
}

OperatorCaOutcome ApplyOperatorCa(const String& caFile, StringPtr programFolder) {
  WebTrust::Clear();
  if (caFile.IsEmpty()) return OperatorCaOutcome::kNone;
  NamedByteBuffer resource;
  if (LoadProgramResource(_null, caFile, resource)) {
    if (WebTrust::SetCertificates(resource.Data(), resource.Size())) {
      PrintTrace(u"[MC] Operator CA from the program's resource %ls", caFile.Str());
      return OperatorCaOutcome::kResource;
    }
  } else {
    const String path = OperatorCaPath(caFile, programFolder);
    if (WebTrust::LoadCertificates(path)) {
      PrintTrace(u"[MC] Operator CA from %ls", path.Str());
      return OperatorCaOutcome::kFile;
    }
  }
  PrintTraceAndError(u"[MC] Operator CA %ls not used: only the system's roots are trusted", caFile.Str());
  return OperatorCaOutcome::kRefused;
}

}  // namespace Orvex
