// The operator's CA of the trust settings against the loopback TLS server:
// the CA of the 127.0.0.6 leaf (trusted by no system) named as a file makes
// that host trusted; a missing, oversized or certificate-less file is a log
// line and leaves the system's roots alone, even after a CA that was in
// force; in the Windows build a resource of the program wins over a file.

#include "launcher/delivery/OperatorCa.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/common/LogCapture.h"
#include "engine/platform/TestDirectory.h"
#include "engine/platform/OneRequest.h"
#include "engine/platform/TestHttpServer.h"
#include "engine/platform/WebRequest.h"
#include "engine/platform/WebTrust.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

String Text(const std::u16string& text) { return String(text.c_str()); }

class OperatorCaTest : public ::testing::Test {
 protected:
  void TearDown() override { WebTrust::Clear(); }
};

}  // namespace

TEST_F(OperatorCaTest, AFileNamedInTheSettingsIsTrustedAndABadOneLeavesTheSystemRoots) {
  ORVEX_REQUIRE_TLS_SERVER();
  const std::string pem = FileBytes(TestCertificateFile("unknown-ca-root.pem"));
  ASSERT_FALSE(pem.empty()) << "make-test-certs.sh wrote no unknown-ca-root.pem";
  TestDirectory dir;
  dir.Put("operator.pem", pem);
  dir.Put("text.pem", "no certificate here\n");
  dir.Put("big.pem", pem + std::string(WebTrust::kMaxBytes, '\n'));
  const String folder = Text(dir.Path());
  struct Case {
    std::u16string caFile;
    String folder;
    OperatorCaOutcome outcome;
    const char16_t* reason;  // the web service's line on a refusal
  };
  const Case cases[] = {
      {u"", folder, OperatorCaOutcome::kNone, nullptr},
      {dir.Path("operator.pem"), u"", OperatorCaOutcome::kFile, nullptr},
      {u"operator.pem", folder, OperatorCaOutcome::kFile, nullptr},
      {u"missing.pem", folder, OperatorCaOutcome::kRefused, u"[WS] Trusted certificates cannot be read"},
      {u"big.pem", folder, OperatorCaOutcome::kRefused, u"[WS] Trusted certificates refused, file larger than"},
      {u"text.pem", folder, OperatorCaOutcome::kRefused, u"[WS] Trusted certificates refused : 0 certificate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.caFile.begin(), c.caFile.end()));
    // Another CA in force before: what follows decides alone.
    const std::string testCa = TestCaPem();
    ASSERT_TRUE(WebTrust::SetCertificates(testCa.data(), _dword(testCa.size())));
    LogCapture capture;
    EXPECT_EQ(ApplyOperatorCa(Text(c.caFile), c.folder), c.outcome);
    const bool trusted = c.outcome == OperatorCaOutcome::kFile;
    EXPECT_EQ(WebTrust::Certificates() != nullptr, trusted);
    const std::u16string line = u"[MC] Operator CA " + c.caFile + u" not used: only the system's roots are trusted";
    EXPECT_EQ(capture.error.Count(line), c.reason != nullptr ? 1u : 0u);
    if (c.reason != nullptr) {
      EXPECT_EQ(capture.error.Count(c.reason), 1u);
    }

    const std::string id = UniqueId("operator-ca");
    const RequestOutcome got = RequestOnce(TlsFileUrl(id, 5000, 61, "127.0.0.6"));
    EXPECT_EQ(got.ok, trusted);
    EXPECT_EQ(got.refusal, trusted ? WebRefusal::kNone : WebRefusal::kUnknownCa);
    EXPECT_EQ(got.body, trusted ? Expected(5000, 61) : std::vector<std::uint8_t>());
    EXPECT_EQ(ReadServerLog(id, trusted ? 1 : 0).requests.size(), trusted ? 1u : 0u);
  }
}

#ifdef _WIN32
// The launcher tests carry "OPERATOR-CA.PEM" (a CA certificate) and
// "LOADER.BIN" (no PEM text) as resources.
TEST_F(OperatorCaTest, AResourceOfTheProgramWinsOverAFileOfTheSameName) {
  TestDirectory dir;
  {
    LogCapture capture;
    EXPECT_EQ(ApplyOperatorCa(u"operator-ca.pem", Text(dir.Path())), OperatorCaOutcome::kResource);
    const std::shared_ptr<const std::string> inForce = WebTrust::Certificates();
    ASSERT_NE(inForce, nullptr);
    EXPECT_EQ(inForce->rfind("-----BEGIN CERTIFICATE-----", 0), 0u);
    EXPECT_EQ(WebTrust::CountCertificateBlocks(inForce->data(), _dword(inForce->size()), 4), 1u);
    EXPECT_EQ(capture.error.Count(u"[MC] Operator CA"), 0u);
  }
  // A good file of the resource's name is not looked at.
  dir.Put("LOADER.BIN", *WebTrust::Certificates());
  LogCapture capture;
  EXPECT_EQ(ApplyOperatorCa(u"LOADER.BIN", Text(dir.Path())), OperatorCaOutcome::kRefused);
  EXPECT_EQ(WebTrust::Certificates(), nullptr);
  EXPECT_EQ(capture.error.Count(u"[WS] Trusted certificates refused : 0 certificate"), 1u);
  EXPECT_EQ(capture.error.Count(u"[MC] Operator CA LOADER.BIN not used"), 1u);
}
#endif
