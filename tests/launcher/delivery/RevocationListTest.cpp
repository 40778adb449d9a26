// The revocation list read from its bytes: entries with and without a
// message, reading stopped by the first entry that does not fit, and the
// entry that names a digest.

#include "launcher/delivery/RevocationList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Orvex;

namespace {

// Entry lays out one list entry as bytes, optionally with a false length, and ReadAll passes such
// bytes through ReadRevocationList and copies the result into values the tests can compare. The
// first test feeds whole, cut and overlong input down that path; the second looks digests up in a
// parsed list with FindRevocation. Stored low byte first, kFirst's words give the bytes 01 to 10
// hex in order, so a swapped byte or word would show.
const Digest kFirst = {0x04030201u, 0x08070605u, 0x0C0B0A09u, 0x100F0E0Du};
const Digest kSecond = {0xA1A2A3A4u, 0xB1B2B3B4u, 0xC1C2C3C4u, 0xD1D2D3D4u};

void Word(std::string& bytes, _dword value) {
  for (int i = 0; i < 4; ++i) bytes += char((value >> (8 * i)) & 0xFF);
}

// An entry; `count` other than -1 declares a length of its own.
std::string Entry(const Digest& digest, const std::u16string& message, long long count = -1) {
  std::string bytes;
  Word(bytes, digest.mA);
  Word(bytes, digest.mB);
  Word(bytes, digest.mC);
  Word(bytes, digest.mD);
  // The count is in UTF-16 units, not bytes: "ab" gives 2, followed by four bytes of text.
  Word(bytes, count < 0 ? _dword(message.size()) : _dword(count));
  for (char16_t c : message) {
    bytes += char(c & 0xFF);
    bytes += char(c >> 8);
  }
  return bytes;
}

struct Read {
  Digest digest;
  std::u16string message;
};

std::vector<Read> ReadAll(const std::string& bytes) {
  std::vector<Read> read;
  for (const RevocationEntry& e : ReadRevocationList(reinterpret_cast<const _byte*>(bytes.data()), _dword(bytes.size()))) {
    read.push_back({e.mDigest, std::u16string(e.mMessage.Str(), e.mMessage.Length())});
  }
  return read;
}

}  // namespace

// An entry needs 20 bytes before its message, so 15 bytes end inside the digest and 19 inside the
// count. The count 0x80000001, doubled in 32 bits, wraps to 2 and would seem to fit; the reader
// must stop there and not go on to the sound entry behind it.
TEST(RevocationListTest, EntriesAreReadUntilOneDoesNotFit) {
  const std::string both = Entry(kFirst, u"") + Entry(kSecond, u"Gesperrt \u00fc");
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::u16string> messages;
  } cases[] = {
      {"empty", "", {}},
      {"shorter than a digest", std::string(15, '\x01'), {}},
      {"digest without its count", Entry(kFirst, u"").substr(0, 19), {}},
      {"no message", Entry(kFirst, u""), {u""}},
      {"two entries", both, {u"", u"Gesperrt \u00fc"}},
      {"second message cut short", both.substr(0, both.size() - 1), {u""}},
      {"count beyond the bytes", Entry(kFirst, u"ab", 30) + Entry(kSecond, u""), {}},
      {"count that would wrap", Entry(kFirst, u"ab", 0x80000001LL) + Entry(kSecond, u""), {}},
      {"trailing bytes", Entry(kSecond, u"x") + "tail", {u"x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Read> read = ReadAll(c.bytes);
    ASSERT_EQ(read.size(), c.messages.size());
    for (size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i].message, c.messages[i]);
  }
  // The digest's words are little-endian in their order A, B, C, D.
  const std::vector<Read> read = ReadAll(both);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_TRUE(read[0].digest == kFirst);
  EXPECT_TRUE(read[1].digest == kSecond);
}

TEST(RevocationListTest, TheFirstEntryNamingTheDigestIsFound) {
  const std::string bytes = Entry(kFirst, u"one") + Entry(kSecond, u"two") + Entry(kSecond, u"three");
  const std::vector<RevocationEntry> list =
      ReadRevocationList(reinterpret_cast<const _byte*>(bytes.data()), _dword(bytes.size()));
  const RevocationEntry* found = FindRevocation(list, kSecond);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(std::u16string(found->mMessage.Str()), u"two");
  // Only the last word differs from kFirst, so comparing fewer than four words would give a false
  // match.
  const Digest other = {kFirst.mA, kFirst.mB, kFirst.mC, kFirst.mD + 1};
  EXPECT_EQ(FindRevocation(list, other), nullptr);
  EXPECT_EQ(FindRevocation({}, kFirst), nullptr);
}
