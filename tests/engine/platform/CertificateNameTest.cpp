/*
 * Runs HostMatchesDnsName over a table of host and certificate name pairs, then over null
 * pointers, to fix how closely a name must fit a host.
 */
#include "engine/platform/CertificateName.h"

#include <gtest/gtest.h>

namespace Orvex {
namespace {

TEST(CertificateNameTest, NamesMatchExactlyOrByOneWildcardLabel) {
  struct Case {
    const char* host;
    const char* name;
    bool matches;
  };
  // Case and one final dot on either side make no difference. A star must be the whole first label
  // and stands for one non-empty label, so "*.example.com" takes "a.example.com" but not
  // "a.b.example.com"; "*.com" is too broad even for "a.com".
  const Case cases[] = {
      {"www.example.com", "www.example.com", true},
      {"WWW.Example.COM", "www.example.com", true},
      {"www.example.com.", "www.example.com", true},
      {"www.example.com", "www.example.com.", true},
      {"www.example.com", "example.com", false},
      {"example.com", "www.example.com", false},
      {"www.example.com", "www.example.co", false},
      {"a.example.com", "*.example.com", true},
      {"A.EXAMPLE.com", "*.example.com", true},
      {"example.com", "*.example.com", false},
      {"a.b.example.com", "*.example.com", false},
      {".example.com", "*.example.com", false},
      {"a.com", "*.com", false},
      {"a.example.com", "a*.example.com", false},
      {"a.example.com", "*.*.com", false},
      {"a.b.example.com", "a.*.example.com", false},
      {"a.example.com", "*", false},
      {"a.example.com", "*.", false},
      {"a.example.com", "*..com", false},
      {"", "example.com", false},
      {"example.com", "", false},
      {"127.0.0.1", "127.0.0.1", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HostMatchesDnsName(c.host, c.name), c.matches) << c.host << " / " << c.name;
  }
  // Null stays out of the table, whose failure message streams both strings: streaming a null char
  // pointer is undefined.
  EXPECT_FALSE(HostMatchesDnsName(nullptr, "example.com"));
  EXPECT_FALSE(HostMatchesDnsName("example.com", nullptr));
}

}  // namespace
}  // namespace Orvex
