#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/common/LogCapture.h"
#include "engine/platform/win32/Authenticode.h"

using namespace Orvex;

namespace {

// The fixture folder is a host path; the host's root is drive Z: under Wine.
std::u16string Fixture(const char* name) {
  std::string path = std::string(ORVEX_SIGNED_FIXTURES) + "/" + name;
  // A host path /f/signed.exe becomes Z:\f\signed.exe; a path with a drive letter only has its
  // slashes turned.
  std::u16string wide = path[0] == '/' ? u"Z:" : u"";
  for (char c : path) wide += c == '/' ? u'\\' : static_cast<char16_t>(c);
  return wide;
}

std::string HostFile(const char* name) {
  // A file that cannot be opened reads as an empty string, which the assertions on the fixtures
  // rely on.
  std::ifstream in(std::string(ORVEX_SIGNED_FIXTURES) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::u16string SignerOf(const std::u16string& path) {
  const String name = CheckSignature(path.c_str()).mSigner;
  return std::u16string(name.Str(), name.Length());
}

_bool Verifies(const std::u16string& path) { return CheckSignature(path.c_str()).mVerifies; }

using Testing::LogCapture;

}  // namespace

TEST(Authenticode, SignedFilePassesAndNamesItsSigner) {
  const std::string signer = HostFile("signer.txt");
  ASSERT_FALSE(signer.empty()) << "fixtures missing in " << ORVEX_SIGNED_FIXTURES;
  EXPECT_TRUE(Verifies(Fixture("signed.exe")));
  EXPECT_EQ(SignerOf(Fixture("signed.exe")), std::u16string(signer.begin(), signer.end()));
}

TEST(Authenticode, UnsignedFileFailsWithoutASignerAndLogsTheVerification) {
  LogCapture log;
  const SignatureCheck check = CheckSignature(Fixture("unsigned.exe").c_str());
  EXPECT_FALSE(check.mVerifies);
  EXPECT_EQ(check.mSigner.Length(), 0u);
  ASSERT_EQ(log.trace.lines.size(), 1u);
  EXPECT_EQ(log.trace.lines[0].rfind(u"[OV] WinVerifyTrust fail ", 0), 0u);
  EXPECT_TRUE(log.error.lines.empty());  // a trace line only
}

TEST(Authenticode, FileChangedAfterSigningFailsAndNamesNoSigner) {
  ASSERT_NE(HostFile("tampered.exe"), HostFile("signed.exe"));
  EXPECT_FALSE(Verifies(Fixture("tampered.exe")));
  // The name comes from the verification itself, never from a signature
  // that did not verify.
  EXPECT_EQ(SignerOf(Fixture("tampered.exe")), u"");
}

TEST(Authenticode, MissingFileFails) {
  LogCapture log;
  EXPECT_FALSE(Verifies(Fixture("no-such.exe")));
  EXPECT_EQ(log.trace.Count(u"[OV] Open for the signature check fail "), 1u);
}

TEST(Authenticode, TheCheckReadsTheHeldFileThroughItsHandle) {
  // A held file is verified through its handle; no hold, no verdict.
  HeldFile held;
  ASSERT_TRUE(held.Open(Fixture("signed.exe").c_str()));
  const SignatureCheck check = CheckSignature(held);
  EXPECT_TRUE(check.mVerifies);
  EXPECT_GT(check.mSigner.Length(), 0u);
  HeldFile none;
  EXPECT_FALSE(CheckSignature(none).mVerifies);
}

TEST(Authenticode, ChecksBesideAndAfterTheSetUpAheadGiveTheSameVerdicts) {
  const std::string signer = HostFile("signer.txt");
  ASSERT_FALSE(signer.empty()) << "fixtures missing in " << ORVEX_SIGNED_FIXTURES;
  struct Case {
    const char* file;
    bool verifies;
    std::u16string signer;
  };
  const Case cases[] = {{"signed.exe", true, std::u16string(signer.begin(), signer.end())},
                        {"tampered.exe", false, u""},
                        {"unsigned.exe", false, u""}};
  auto checkAll = [&](const char* when) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.file) + " " + when);
      const SignatureCheck check = CheckSignature(Fixture(c.file).c_str());
      EXPECT_EQ(bool(check.mVerifies), c.verifies);
      EXPECT_EQ(std::u16string(check.mSigner.Str(), check.mSigner.Length()), c.signer);
    }
  };
  {
    // The set-up holds and checks the signed file itself meanwhile.
    SignatureSetupAhead setup(Fixture("signed.exe").c_str());
    checkAll("beside the set-up");
  }
  checkAll("after it");
  // A set-up on a file that is not there still ends, and changes nothing.
  { SignatureSetupAhead missing(Fixture("no-such.exe").c_str()); }
  checkAll("after a set-up on a missing file");
}
