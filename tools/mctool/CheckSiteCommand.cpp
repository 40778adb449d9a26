#include <cstdio>
#include <memory>
#include <string>

#include "engine/common/String.h"
#include "engine/platform/DigestText.h"
#include "engine/platform/Md5.h"
#include "engine/storage/Compression.h"
#include "engine/storage/CompressionFormat.h"
#include "launcher/delivery/DownloadSlot.h"
#include "launcher/delivery/GameParameters.h"
#include "launcher/delivery/LoaderAddress.h"
#include "launcher/delivery/LoaderTrust.h"
#include "launcher/delivery/LoaderTrustCheck.h"
#include "launcher/delivery/RevocationList.h"
#include "launcher/delivery/ServerData.h"
#include "launcher/delivery/ServerDataRequest.h"
#include "tools/mctool/Commands.h"
#include "tools/mctool/SitePage.h"
#include "tools/mctool/SiteServerSettings.h"
#include "tools/mctool/ToolDownload.h"
#include "tools/mctool/ToolFiles.h"
#include "tools/mctool/ToolSignatures.h"
#include "tools/mctool/ToolText.h"
#include "tools/mctool/ToolTrust.h"

namespace Orvex {

namespace {

// For printed text; Text below gives the UTF-16 form that DownloadToMemory takes.
std::string Utf8(const String& text) { return ToolUtf8(std::u16string(text.Str(), text.Length())); }
std::u16string Text(const String& text) { return std::u16string(text.Str(), text.Length()); }

// The report: one line per check, "name: ok - detail", "name: FAILED -
// reason" or "name: skipped - reason".
class Report {
 public:
  void Ok(const char* check, const std::string& detail) { Line(check, "ok", detail); }
  // Only this method raises the count. A skipped check leaves it alone, so a run without --server
  // can still end with exit code 0.
  void Failed(const char* check, const std::string& reason) {
    ++mFailures;
    Line(check, "FAILED", reason);
  }
  void Skipped(const char* check, const std::string& reason) { Line(check, "skipped", reason); }
  // Prints the closing line and gives the exit code, so it must be the last call on a report. Two
  // failures print "result: FAILED - 2 check(s) failed" and return kToolFailed.
  int Finish() {
    if (mFailures == 0) {
      Line("result", "ok", "a player's launcher gets this game running");
      return kToolOk;
    }
    Line("result", "FAILED", std::to_string(mFailures) + " check(s) failed");
    return kToolFailed;
  }

 private:
  static void Line(const char* check, const char* verdict, const std::string& text) {
    std::printf("%s: %s - %s\n", check, verdict, text.c_str());
    // Later checks may wait on the network; flushing shows each verdict at once even when the
    // output goes to a pipe or file.
    std::fflush(stdout);
  }
  int mFailures = 0;
};

// The page as the game-parameter reader sees it: loaded once, never again.
class LoadedPage : public ParameterPage {
 public:
  // Keeps a reference and no copy, so the SitePage must outlive this object.
  explicit LoadedPage(const SitePage& page) : mPage(page) {}
  String URL() const override { return String(mPage.mURL.c_str()); }
  std::vector<PageParameter> Params() const override { return mPage.mParams; }
  // Does nothing on purpose: the reader gets the same parameters however often it asks, and the
  // command reports a page that would need reloading as a failure.
  void Reload() override {}

 private:
  const SitePage& mPage;
};

struct Options {
  std::u16string mURL;
  std::u16string mTrust;
  std::u16string mServer;
  std::u16string mCaFile;
};

bool ParseOptions(const ToolArguments& arguments, Options& options) {
  if (arguments.empty() || arguments[0].rfind(u"--", 0) == 0) return false;
  options.mURL = arguments[0];
  for (size_t i = 1; i < arguments.size(); i += 2) {
    if (i + 1 >= arguments.size() || arguments[i + 1].empty()) return false;
    if (arguments[i] == u"--trust") {
      options.mTrust = arguments[i + 1];
    } else if (arguments[i] == u"--server") {
      options.mServer = arguments[i + 1];
    } else if (arguments[i] == u"--cacert") {
      options.mCaFile = arguments[i + 1];
    } else {
      return false;
    }
  }
  return true;
}

// Meant for a result of kFound, the one case in which the command calls it.
std::string ParamsDetail(const GameParameters& found) {
  return "libmd5 " + Utf8(found.mLoaderMD5) + ", liburl " + Utf8(found.mLoaderURL) + ", size " +
         std::to_string(found.mSizeMB) + " MB, " + std::to_string(found.mLoaderParams.size()) +
         " loader parameter(s)";
}

void CheckServerData(Report& report, const Options& options, const SitePage& page) {
  const char* kCheck = "server-data";
  if (options.mServer.empty()) {
    report.Skipped(kCheck, "no server settings given (--server SERVER.ini)");
    return;
  }
  SiteServerSettings settings;
  if (!ReadSiteServerSettings(options.mServer.c_str(), settings)) {
    report.Failed(kCheck, "cannot read the server settings '" + ToolUtf8(options.mServer) + "'");
    return;
  }
  const ServerDataRequest& request = settings.mRequest;
  if (request.mUrlTemplate.IsEmpty()) {
    report.Skipped(kCheck, "the server settings name no address (url=): the launcher asks for none");
    return;
  }
  const String pageURL(page.mURL.c_str());
  const String url = ServerDataURL(request.mUrlTemplate, request.mParamName, request.mAltParamName, pageURL,
                                   request.mSignTemplate);
  NamedByteBuffer buffer;
  const ToolDownloadResult fetched = DownloadToMemory(Text(url), buffer, DownloadSlot::kMaxServerDataBytes);
  if (!fetched.mOk) {
    report.Failed(kCheck, "cannot fetch " + Utf8(url) + ": " + fetched.Reason());
    return;
  }
  const std::string reply(reinterpret_cast<const char*>(buffer.Data()), buffer.Size());
  const ServerPage matched{pageURL, request.mParamName, request.mAltParamName};
  ServerData data;
  std::string error;
  if (!ReadServerData(reply, settings.Form(), settings.mKeys, request.mStatusValue, matched, data, error)) {
    report.Failed(kCheck, "the launcher refuses the reply of " + Utf8(url) + ": " + error);
    return;
  }
  if (settings.Form() == ServerReply::kShort) {
    report.Ok(kCheck, "short reply from " + Utf8(url) + ", IM address \"" + Utf8(data.mIMURL) + "\"");
    return;
  }
  report.Ok(kCheck, "reply from " + Utf8(url) + ": user \"" + Utf8(data.mUserName) + "\", " +
                        std::to_string(data.mServers.size()) + " server(s), current server \"" +
                        Utf8(data.mCurrentServer) + "\"");
}

// The loader as the launcher fetches it; false when there is none.
bool FetchLoader(Report& report, const GameParameters& found, NamedByteBuffer& loader) {
  const char* kCheck = "loader-download";
  // The address with the version applied is the one fetched and the one shown in the messages, so
  // it can differ from the page's "liburl".
  const String url = WithLoaderVersion(found.mLoaderURL);
  const ToolDownloadResult fetched = DownloadToMemory(Text(url), loader);
  if (!fetched.mOk) {
    report.Failed(kCheck, "cannot fetch " + Utf8(url) + ": " + fetched.Reason());
    return false;
  }
  // Taken before unpacking, because DecompressBuffer works on the same buffer and changes its
  // size. The report needs both numbers.
  const _dword size = loader.Size();
  const bool compressed = IsCompressedData(loader.Data(), size);
  // A plain loader skips the unpacking and is used as it came. From here on `loader` holds the
  // plain bytes, which the digest and trust checks work on.
  if (compressed && !DecompressBuffer(loader)) {
    report.Failed(kCheck, "the loader from " + Utf8(url) + " is compressed but does not decompress");
    return false;
  }
  report.Ok(kCheck, std::to_string(size) + " bytes from " + Utf8(url) +
                        (compressed ? ", unpacked to " + std::to_string(loader.Size()) + " bytes" : ""));
  return true;
}

void CheckTrust(Report& report, const LoaderTrust& trust, const ByteBuffer& loader, const String& digest) {
  const char* kCheck = "trust";
  std::unique_ptr<SignatureReader> signatures = ToolSignatureReader();
  if (signatures == nullptr) {
    if (IsAcceptedDigest(trust, digest)) {
      report.Ok(kCheck, "digest " + Utf8(digest) +
                            " is an accepted digest (this build cannot judge signatures: a signer that is not "
                            "accepted would still be refused; run the Windows build of mctool under Wine)");
    } else {
      report.Failed(kCheck, "this build cannot judge signatures (run the Windows build of mctool under Wine) and "
                            "digest " + Utf8(digest) + " is not an accepted digest");
    }
    return;
  }
  // The trust check reads a file: the unpacked loader as one of its own.
  ToolTemporaryFile copy;
  std::string error;
  if (!copy.Write("mctool-check-site-", ".lod", loader.Data(), loader.Size(), error)) {
    report.Failed(kCheck, error);
    return;
  }
  std::unique_ptr<CheckedFile> held;
  const TrustDecision decision = CheckLoaderTrust(copy.Path().u16string().c_str(), trust, *signatures, held);
  if (!decision.mHeld) {
    report.Failed(kCheck, "the loader's copy " + copy.Path().string() + " cannot be held against changes (error " +
                              std::to_string(decision.mHoldError) + ")");
    return;
  }
  const std::string player = "; the player sees \"" + Utf8(decision.mErrorText) + "\"";
  if (decision.mSigned) {
    const std::string signer = "signed by \"" + Utf8(decision.mSigner) + "\"";
    if (decision.mAccepted) {
      report.Ok(kCheck, signer + ", an accepted publisher");
    } else {
      report.Failed(kCheck, signer + ", not an accepted publisher" + player);
    }
  } else if (decision.mAccepted) {
    report.Ok(kCheck, "no signature that verifies, but digest " + Utf8(decision.mDigest) + " is accepted");
  } else {
    report.Failed(kCheck, "the loader is not signed (or its signature does not verify) and digest " +
                              Utf8(decision.mDigest) + " is not an accepted digest" + player);
  }
}

void CheckRevocation(Report& report, const LoaderTrust& trust, const Digest& digest) {
  const char* kCheck = "revocation";
  if (trust.mRevocationURL.IsEmpty()) {
    report.Skipped(kCheck, "the trust settings name no revocation list (revocationURL=)");
    return;
  }
  NamedByteBuffer list;
  const ToolDownloadResult fetched = DownloadToMemory(Text(trust.mRevocationURL), list, kMaxRevocationListBytes);
  if (!fetched.mOk) {
    report.Failed(kCheck, "cannot fetch " + Utf8(trust.mRevocationURL) + ": " + fetched.Reason());
    return;
  }
  const std::vector<RevocationEntry> entries = ReadRevocationList(list.Data(), list.Size());
  if (const RevocationEntry* entry = FindRevocation(entries, digest)) {
    const String shown = entry->mMessage.IsEmpty() ? RefusalText(u"Illegle loader, contact", trust.mSupport)
                                                   : entry->mMessage;
    report.Failed(kCheck, "the list withdraws this loader; the player sees \"" + Utf8(shown) + "\"");
    return;
  }
  report.Ok(kCheck, std::to_string(entries.size()) + " entr" + (entries.size() == 1 ? "y" : "ies") +
                        ", none for this loader");
}

}  // namespace

// mctool check-site URL [--trust TRUST.ini] [--server SERVER.ini] [--cacert
// FILE]: what a
// player's launcher meets on the operator's site, one line per check in
// its order; exit 0 only when every check passes.
int RunCheckSiteCommand(const ToolArguments& arguments) {
  const ToolCommand& self = *FindToolCommand(u"check-site");
  Options options;
  if (!ParseOptions(arguments, options)) return ToolUsageError(self);
  if (!options.mCaFile.empty() && !TrustCaFile(options.mCaFile)) return kToolFailed;
  LoaderTrust trust;
  const bool haveTrust = !options.mTrust.empty();
  if (haveTrust && !ReadLoaderTrustFile(options.mTrust.c_str(), trust)) {
    return ToolError(kToolFailed, "cannot read the trust settings '" + ToolUtf8(options.mTrust) + "'");
  }

  Report report;
  const SitePage page = LoadSitePage(options.mURL);
  if (!page.mLoaded) {
    report.Failed("page", "cannot fetch " + ToolUtf8(options.mURL) + ": " + page.mFailure);
    return report.Finish();
  }
  report.Ok("page", ToolUtf8(page.mURL) + ", " + std::to_string(page.mParams.size()) + " \"param\" element(s)");

  LoadedPage source(page);
  GameParameters found;
  _dword waitStart = 0;
  switch (ReadGameParameters(source, 1, 0, Array<String>(), waitStart, found)) {
    case ParameterRead::kFound:
      report.Ok("params", ParamsDetail(found));
      break;
    case ParameterRead::kIncomplete:
      report.Failed("params", "the page lacks \"libmd5\" or \"liburl\": the game never starts");
      return report.Finish();
    default:
      report.Failed("params", "the page has at most one \"param\" element: the launcher waits and loads it again");
      return report.Finish();
  }

  CheckServerData(report, options, page);

  NamedByteBuffer loader;
  if (!FetchLoader(report, found, loader)) return report.Finish();
  const Digest digest = Md5Stream(loader.Size() != 0 ? loader.Data() : reinterpret_cast<const _byte*>(""),
                                  loader.Size());
  const String digestText = DigestToText(digest);
  if (String::Compare(digestText, found.mLoaderMD5, _false) != 0) {
    report.Failed("md5", "the loader's digest is " + Utf8(digestText) + ", the page announces " +
                             Utf8(found.mLoaderMD5) + ": the launcher throws the download away and never loads it");
    return report.Finish();
  }
  report.Ok("md5", Utf8(digestText));

  if (!haveTrust) {
    report.Failed("trust", "no trust settings given (--trust TRUST.ini): the launcher accepts no loader without them");
    return report.Finish();
  }
  CheckTrust(report, trust, loader, digestText);
  CheckRevocation(report, trust, digest);
  return report.Finish();
}

}  // namespace Orvex
