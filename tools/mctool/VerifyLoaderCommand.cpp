#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/common/String.h"
#include "engine/platform/DigestText.h"
#include "engine/storage/CompressedFile.h"
#include "launcher/delivery/LoaderTrust.h"
#include "launcher/delivery/LoaderTrustCheck.h"
#include "tools/mctool/Commands.h"
#include "tools/mctool/ToolFiles.h"
#include "tools/mctool/ToolSignatures.h"
#include "tools/mctool/ToolText.h"

namespace Orvex {

namespace {

std::string Utf8(const String& text) { return ToolUtf8(std::u16string(text.Str(), text.Length())); }

void Line(const std::string& check, const std::string& verdict) {
  // The name with its colon is padded to ten columns, so "md5:" gets six spaces of padding;
  // "compressed:" has eleven characters and pushes its verdict one column to the right.
  std::printf("%-10s %s\n", (check + ":").c_str(), verdict.c_str());
}

// A compressed loader is checked as the launcher checks it: as its plain
// content, in a copy of its own that goes away with this object.
class PlainCopy {
 public:
  bool Make(const std::u16string& source, std::string& error) {
    // Name only picks the path and copy_file creates the file. As the path is set first, a copy
    // that fails halfway is removed too.
    if (!mFile.Name("mctool-verify-loader-", ".lod", error)) return false;
    std::error_code code;
    if (!std::filesystem::copy_file(source, mFile.Path(), std::filesystem::copy_options::overwrite_existing, code)) {
      error = "cannot copy '" + ToolUtf8(source) + "' to " + mFile.Path().string() + ": " + code.message();
      return false;
    }
    // Decompression rewrites the file it is given, so it works on the copy and leaves the source
    // as it was.
    if (!DecompressFileInPlace(Path().c_str())) {
      error = "cannot decompress '" + ToolUtf8(source) + "': damaged or cut short";
      return false;
    }
    return true;
  }
  std::u16string Path() const { return mFile.Path().u16string(); }

 private:
  ToolTemporaryFile mFile;
};

}  // namespace

// mctool verify-loader FILE --trust TRUST.ini [--md5 TEXT]: the checks the
// launcher makes before it loads a loader file, one line each, in its
// order; exit 0 only when it would load the file.
int RunVerifyLoaderCommand(const ToolArguments& arguments) {
  const ToolCommand& self = *FindToolCommand(u"verify-loader");
  if (arguments.empty() || arguments[0].rfind(u"--", 0) == 0) return ToolUsageError(self);
  const std::u16string& file = arguments[0];
  std::u16string trustPath;
  std::u16string expected;
  bool md5Given = false;
  for (size_t i = 1; i < arguments.size(); i += 2) {
    if (i + 1 >= arguments.size()) return ToolUsageError(self);
    if (arguments[i] == u"--trust") {
      trustPath = arguments[i + 1];
    } else if (arguments[i] == u"--md5") {
      expected = arguments[i + 1];
      md5Given = true;
    } else {
      return ToolUsageError(self);
    }
  }
  if (trustPath.empty()) {
    return ToolError(kToolUsage, "verify-loader needs the trust settings: --trust TRUST.ini");
  }

  std::error_code code;
  if (!std::filesystem::is_regular_file(std::filesystem::path(file), code)) {
    return ToolError(kToolFailed, "cannot read '" + ToolUtf8(file) + "': no such file");
  }
  LoaderTrust trust;
  if (!std::filesystem::is_regular_file(std::filesystem::path(trustPath), code) ||
      !ReadLoaderTrustFile(trustPath.c_str(), trust)) {
    return ToolError(kToolFailed, "cannot read the trust settings '" + ToolUtf8(trustPath) + "'");
  }
  std::unique_ptr<SignatureReader> signatures = ToolSignatureReader();
  if (signatures == nullptr) {
    return ToolError(kToolFailed, "signature checks need the Windows build of mctool (run it under Wine)");
  }

  std::u16string checked = file;
  PlainCopy plain;
  if (IsCompressedFile(file.c_str())) {
    std::string error;
    if (!plain.Make(file, error)) {
      Line("compressed", "refused: " + error);
      return kToolFailed;
    }
    Line("compressed", "yes, checked as its plain content");
    checked = plain.Path();
  }

  // One open of the file, held for every check below: the digest, the
  // signature and its signer all concern the same bytes.
  std::unique_ptr<CheckedFile> held;
  const TrustDecision decision = CheckLoaderTrust(checked.c_str(), trust, *signatures, held);
  if (!decision.mHeld) {
    Line("open", "refused: the file cannot be held against changes (error " +
                     std::to_string(decision.mHoldError) + ")");
    Line("result", "refused");
    return kToolFailed;
  }
  if (md5Given) {
    const Digest digest = held->ContentDigest();
    const String text = digest.IsZero() ? String() : DigestToText(digest);
    if (text.IsEmpty() || String::Compare(text, expected.c_str(), _false) != 0) {
      Line("md5", "refused: the file's digest is " + (text.IsEmpty() ? std::string("unreadable") : Utf8(text)) +
                      ", not " + ToolUtf8(expected));
      Line("result", "refused");
      return kToolFailed;
    }
    Line("md5", "ok " + Utf8(text));
  }

  if (decision.mSigned) {
    Line("signature", "verifies, signer \"" + Utf8(decision.mSigner) + "\"");
    Line("publisher", decision.mAccepted ? "accepted" : "refused: " + Utf8(decision.mErrorText));
  } else {
    Line("signature", "none that verifies");
    const std::string digest = decision.mDigest.IsEmpty() ? "unreadable" : Utf8(decision.mDigest);
    Line("digest", decision.mAccepted ? "accepted " + digest : "refused " + digest + ": " + Utf8(decision.mErrorText));
  }
  Line("result", decision.mAccepted ? "the launcher loads this file" : "refused");
  return decision.mAccepted ? kToolOk : kToolFailed;
}

}  // namespace Orvex
