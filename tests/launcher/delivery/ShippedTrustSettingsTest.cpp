// The trust settings the launcher is built with (resources/TRUST.INI): they
// read in the trust form, accept the publisher that signs the sample loader
// (make-variants.sh) and nothing else, name a support address and, with no
// revocation endpoint, make the demo build check no revocation list, and
// name no CA of the operator's own.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "launcher/delivery/LoaderTrust.h"

using namespace Orvex;

namespace {

std::string Source(const std::string& relative) {
  std::string path = std::string(ORVEX_SOURCE_DIR) + "/" + relative;
#ifdef _WIN32
  path = "Z:" + path;  // the build tree as Wine's Z: drive shows it
#endif
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::u16string U(const String& text) { return std::u16string(text.Str(), text.Length()); }

}  // namespace

TEST(ShippedTrustSettings, AcceptTheSampleLoadersPublisherOnly) {
  const std::string text = Source("resources/TRUST.INI");
  ASSERT_FALSE(text.empty());
  TextReader reader;
  reader.Attach(text.data(), _dword(text.size()), _true);
  const LoaderTrust trust = ReadLoaderTrust(reader);

  // The name the sample loader's signed variant is signed with.
  const std::string script = Source("tools/sample-loader/make-variants.sh");
  const std::string key = "accepted=\"";
  const size_t start = script.find(key);
  ASSERT_NE(start, std::string::npos);
  const std::string signer = script.substr(start + key.size(), script.find('"', start + key.size()) - start - key.size());
  ASSERT_FALSE(signer.empty());

  EXPECT_TRUE(IsAcceptedPublisher(trust, String(std::u16string(signer.begin(), signer.end()).c_str())));
  EXPECT_FALSE(IsAcceptedPublisher(trust, u"Orvex Other Publisher"));
  EXPECT_EQ(U(trust.mPublishers[1]), u"");
  EXPECT_EQ(U(trust.mPublishers[2]), u"");
  for (const String& digest : trust.mDigests) EXPECT_EQ(U(digest), u"");
  EXPECT_EQ(U(trust.mRevocationURL), u"");
  EXPECT_EQ(U(trust.mSupport), u"loaders@example.test");
  // The demo build trusts the system's roots alone.
  EXPECT_EQ(U(trust.mCaFile), u"");
}
