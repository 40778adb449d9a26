// The loader trust check through one held open of the real sample-loader
// variants: the accepted signer loads, a certificate named after it with a
// NUL and more does not, and the held file cannot be changed meanwhile.

#include "launcher/delivery/win32/AuthenticodeSignatures.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "engine/common/LogCapture.h"
#include "launcher/core/win32/ChildProcess.h"
#include "launcher/delivery/LoaderTrustCheck.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

std::wstring Variant(const std::string& name) {
  return BuildPath(ORVEX_BINARY_DIR "/sample-loader/variants/") + std::wstring(name.begin(), name.end());
}

// The pointer borrows the text's buffer, so the wstring must outlive its use; a temporary passed
// inside a call lasts until that call returns.
const _char* E(const std::wstring& text) { return reinterpret_cast<const _char*>(text.c_str()); }

// Only the first publisher slot is filled, so a valid signature under another name is still
// refused.
LoaderTrust SampleTrust() {
  LoaderTrust trust;
  trust.mPublishers[0] = u"Orvex Sample Publisher";
  trust.mSupport = u"loaders@example.test";
  return trust;
}

}  // namespace

TEST(AuthenticodeSignatures, OnlyTheWholeAcceptedNameIsAccepted) {
  AuthenticodeSignatures signatures;
  struct Case {
    const char* variant;
    bool accepted;
    // Kept apart from accepted because a signature can verify while its signer is refused, as for
    // nul-signer.lod and other-signer.lod; tampered.lod fails both.
    bool verifies;
    const char16_t* signer;
  };
  const Case cases[] = {
      {"signed.lod", true, true, u"Orvex Sample Publisher"},
      {"nul-signer.lod", false, true, u""},  // "Orvex Sample Publisher\0 Evil Corp"
      {"other-signer.lod", false, true, u"Orvex Other Publisher"},
      {"tampered.lod", false, false, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    // Made anew for each case, so the count of 1 below covers this variant's lines alone.
    LogCapture log;
    std::unique_ptr<CheckedFile> held;
    const TrustDecision decision = CheckLoaderTrust(E(Variant(c.variant)), SampleTrust(), signatures, held);
    EXPECT_EQ(bool(decision.mAccepted), c.accepted);
    EXPECT_EQ(bool(decision.mSigned), c.verifies);
    // For nul-signer.lod the expected name is empty: a name cut at the NUL would read "Orvex
    // Sample Publisher" and match the accepted one.
    EXPECT_EQ(std::u16string(decision.mSigner.Str()), c.signer);
    // The file is expected to be held even when the loader is refused.
    ASSERT_NE(held, nullptr);
    if (std::string(c.variant) == "nul-signer.lod") {
      EXPECT_EQ(log.trace.Count(u"[OV] Signer name with a NUL inside: Orvex Sample Publisher"), 1u);
      EXPECT_EQ(std::u16string(decision.mErrorText.Str()), u"Invalid signature of loader, contact loaders@example.test");
    }
  }
}

TEST(AuthenticodeSignatures, TheCheckedFileStaysAsCheckedWhileHeld) {
  AuthenticodeSignatures signatures;
  _dword error = 0;
  const std::wstring path = Variant("signed.lod");
  std::unique_ptr<CheckedFile> held = signatures.Hold(E(path), error);
  ASSERT_NE(held, nullptr);
  // This open shares reading, writing and deleting, so a sharing violation can only come from what
  // the existing holder denies.
  HANDLE writer = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(::GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
  if (writer != INVALID_HANDLE_VALUE) ::CloseHandle(writer);
  String signer;
  // Checked after the write attempt and through the same held object, which must still verify and
  // give a digest.
  EXPECT_TRUE(held->Verifies(signer));
  EXPECT_FALSE(held->ContentDigest().IsZero());
}
