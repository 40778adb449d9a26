#include "engine/platform/WebTrust.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/common/LogCapture.h"
#include "engine/platform/TestDirectory.h"

namespace Orvex {
namespace {

const std::string kBlock = "-----BEGIN CERTIFICATE-----\nTUlJ\n-----END CERTIFICATE-----\n";

TEST(WebTrustTest, CountsOnlyCompleteCertificateBlocks) {
  struct Case {
    std::string text;
    _dword count;
  };
  const Case cases[] = {
      {"", 0},
      {"no certificate here", 0},
      {kBlock, 1},
      {"comment\n" + kBlock + "between\n" + kBlock, 2},
      {"-----BEGIN CERTIFICATE-----\nTUlJ\n", 0},                     // cut before its end
      {"-----BEGIN CERTIFICATE-----\n-----BEGIN CERTIFICATE-----\nx\n-----END CERTIFICATE-----", 0},
      {"-----END CERTIFICATE-----\n" + kBlock, 1},                     // an end without a beginning
      {"-----BEGIN PRIVATE KEY-----\nx\n-----END PRIVATE KEY-----\n" + kBlock, 1},
      {std::string(100000, '-') + kBlock, 1},                          // long runs of dashes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WebTrust::CountCertificateBlocks(c.text.data(), static_cast<_dword>(c.text.size()), 10), c.count)
        << c.text.substr(0, 80);
  }
  std::string many;
  for (int i = 0; i < 50; ++i) many += kBlock;
  // Counting stops one past the limit.
  EXPECT_EQ(WebTrust::CountCertificateBlocks(many.data(), static_cast<_dword>(many.size()), 3), 4u);
}

TEST(WebTrustTest, RefusedTextKeepsTheCertificatesInForce) {
  ASSERT_TRUE(WebTrust::SetCertificates(kBlock.data(), static_cast<_dword>(kBlock.size())));
  std::string tooMany;
  for (_dword i = 0; i <= WebTrust::kMaxCertificates; ++i) tooMany += kBlock;
  const std::string tooLarge = kBlock + std::string(WebTrust::kMaxBytes, ' ');
  const std::string refused[] = {"", "no certificate", "-----BEGIN CERTIFICATE-----\nTUlJ\n", tooMany, tooLarge};
  for (const std::string& text : refused) {
    Testing::LogCapture capture;
    EXPECT_FALSE(WebTrust::SetCertificates(text.data(), static_cast<_dword>(text.size())));
    EXPECT_EQ(capture.error.Count(u"[WS] Trusted certificates refused"), 1u);
    ASSERT_NE(WebTrust::Certificates(), nullptr);
    EXPECT_EQ(*WebTrust::Certificates(), kBlock);
  }
  EXPECT_FALSE(WebTrust::SetCertificates(nullptr, 10));
  WebTrust::Clear();
  EXPECT_EQ(WebTrust::Certificates(), nullptr);
}

TEST(WebTrustTest, LoadsAFileAndRefusesAMissingOrOversizedOne) {
  Testing::TestDirectory directory;
  directory.Put("ca.pem", "two\n" + kBlock + kBlock);
  directory.Put("large.pem", kBlock + std::string(WebTrust::kMaxBytes, 'x'));

  ASSERT_TRUE(WebTrust::LoadCertificates(directory.Path("ca.pem").c_str()));
  ASSERT_NE(WebTrust::Certificates(), nullptr);
  EXPECT_EQ(*WebTrust::Certificates(), "two\n" + kBlock + kBlock);
  Testing::LogCapture capture;
  EXPECT_FALSE(WebTrust::LoadCertificates(directory.Path("missing.pem").c_str()));
  EXPECT_FALSE(WebTrust::LoadCertificates(directory.Path("large.pem").c_str()));
  EXPECT_EQ(capture.error.Count(u"[WS] Trusted certificates"), 2u);
  EXPECT_EQ(WebTrust::Certificates()->size(), 4 + 2 * kBlock.size());
  WebTrust::Clear();
}

}  // namespace
}  // namespace Orvex
