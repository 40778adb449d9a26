/*
 * Runs signature verification and signer lookup over four fixture names: a signed file, an
 * unsigned one, one altered after signing and one that does not exist. The expected signer comes
 * from a text file beside them, so the tests hold no name themselves. A failed lookup has to give
 * an empty name and leave one trace line, which a log capture counts.
 */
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
  const String name = SignerName(path.c_str());
  return std::u16string(name.Str(), name.Length());
}

using Testing::LogCapture;

}  // namespace

TEST(Authenticode, SignedFilePassesAndNamesItsSigner) {
  const std::string signer = HostFile("signer.txt");
  ASSERT_FALSE(signer.empty()) << "fixtures missing in " << ORVEX_SIGNED_FIXTURES;
  EXPECT_TRUE(VerifySignature(Fixture("signed.exe").c_str()));
  EXPECT_EQ(SignerOf(Fixture("signed.exe")), std::u16string(signer.begin(), signer.end()));
}

TEST(Authenticode, UnsignedFileFailsAndLogsTheQuery) {
  EXPECT_FALSE(VerifySignature(Fixture("unsigned.exe").c_str()));
  // The capture starts after the verification, so the count below covers the signer lookup alone.
  LogCapture log;
  EXPECT_EQ(SignerOf(Fixture("unsigned.exe")), u"");
  ASSERT_EQ(log.trace.lines.size(), 1u);
  EXPECT_EQ(log.trace.lines[0].rfind(u"[OV] CryptQueryObject fail ", 0), 0u);
  EXPECT_TRUE(log.error.lines.empty());  // a trace line only
}

TEST(Authenticode, FileChangedAfterSigningFails) {
  // This also fails when both fixtures are missing, since two empty strings are equal.
  ASSERT_NE(HostFile("tampered.exe"), HostFile("signed.exe"));
  EXPECT_FALSE(VerifySignature(Fixture("tampered.exe").c_str()));
}

TEST(Authenticode, MissingFileFails) {
  EXPECT_FALSE(VerifySignature(Fixture("no-such.exe").c_str()));
  LogCapture log;
  EXPECT_EQ(SignerOf(Fixture("no-such.exe")), u"");
  EXPECT_EQ(log.trace.Count(u"[OV] CryptQueryObject fail "), 1u);
}
