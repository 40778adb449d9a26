// The loader trust settings read from their INI form, and the check made
// before a loader is loaded, with real files and scripted signature answers.

#include "launcher/delivery/LoaderTrust.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/platform/FileDigest.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/TestDirectory.h"
#include "launcher/delivery/LoaderTrustCheck.h"

using namespace Orvex;
using Orvex::Testing::TestDirectory;

namespace {

// Parses settings held in memory, so the tests need no file for them. The text outlives the
// reader, because the caller's string stays alive until this call returns.
LoaderTrust FromText(const std::string& text) {
  TextReader reader;
  reader.Attach(text.data(), _dword(text.size()), _true);
  return ReadLoaderTrust(reader);
}

// Goes by the String's own length, not by a terminating zero, so stray characters at the end of a
// value would show up in a comparison.
std::u16string U(const String& text) { return std::u16string(text.Str(), text.Length()); }

// The digest text of "abc" (the RFC 1321 bytes in reverse order).
const char16_t kAbcDigest[] = u"727fe1287d3f96d6b04fd23c98500190";

// Signature answers per path, as a system check would give them; a path
// without an existing file cannot be held. Every answer and the digest come
// from the one hold.
class ScriptedSignatures : public SignatureReader {
 public:
  struct Answer {
    bool verifies;
    std::u16string signer;
  };
  class File : public CheckedFile {
   public:
    File(const Answer& answer, const std::u16string& path) : mAnswer(answer), mPath(path) {}
    _bool Verifies(String& signer) override {
      signer = String(mAnswer.signer.c_str(), _dword(mAnswer.signer.size()));
      return mAnswer.verifies;
    }
    Digest ContentDigest() override { return FileDigest(mPath.c_str()); }

   private:
    Answer mAnswer;
    std::u16string mPath;
  };
  std::unique_ptr<CheckedFile> Hold(StringPtr path, _dword& error) override {
    ++mHolds;
    if (!FileExists(path)) {
      error = 32;
      return nullptr;
    }
    error = 0;
    return std::unique_ptr<CheckedFile>(new File(mAnswers[path.Str()], path.Str()));
  }

  std::map<std::u16string, Answer> mAnswers;
  int mHolds = 0;
};

}  // namespace

TEST(LoaderTrustTest, EveryKeyIsReadFromTheTrustSectionOnly) {
  const LoaderTrust trust = FromText(
      "; operator settings\r\n"
      "[other]\r\n"
      "publisher1=Not Me\r\n"
      "support=wrong@example.test\r\n"
      "[Trust]\r\n"
      "publisher1=Orvex Games Ltd.\r\n"
      "publisher2 = Second Publisher \r\n"
      "Publisher3=Third\r\n"
      "digest1=0123456789abcdef0123456789abcdef\r\n"
      "digest2=\r\n"
      "digest4=FEDCBA9876543210FEDCBA9876543210\r\n"
      "revocationURL=http://revoke.example.test/list?x=1\r\n"
      "support=help@example.test\r\n"
      "caFile=certs\\operator.pem\r\n"
      "[later]\r\n"
      "digest3=ffffffffffffffffffffffffffffffff\r\n");
  EXPECT_EQ(U(trust.mPublishers[0]), u"Orvex Games Ltd.");
  EXPECT_EQ(U(trust.mPublishers[1]), u"Second Publisher");
  EXPECT_EQ(U(trust.mPublishers[2]), u"Third");
  EXPECT_EQ(U(trust.mDigests[0]), u"0123456789abcdef0123456789abcdef");
  EXPECT_EQ(U(trust.mDigests[1]), u"");
  EXPECT_EQ(U(trust.mDigests[2]), u"");  // only in a later section
  EXPECT_EQ(U(trust.mDigests[3]), u"FEDCBA9876543210FEDCBA9876543210");
  EXPECT_EQ(U(trust.mRevocationURL), u"http://revoke.example.test/list?x=1");
  EXPECT_EQ(U(trust.mSupport), u"help@example.test");
  EXPECT_EQ(U(trust.mCaFile), u"certs\\operator.pem");
}

TEST(LoaderTrustTest, MissingKeysAndMissingSectionMeanNone) {
  for (const std::string& text : {std::string(""), std::string("[other]\npublisher1=X\n"),
                                 std::string("[trust]\npublisher4=Too Many\ndigest5=abc\nsupport\n")}) {
    const LoaderTrust trust = FromText(text);
    for (const String& publisher : trust.mPublishers) EXPECT_TRUE(publisher.IsEmpty()) << text;
    for (const String& digest : trust.mDigests) EXPECT_TRUE(digest.IsEmpty()) << text;
    EXPECT_TRUE(trust.mRevocationURL.IsEmpty()) << text;
    EXPECT_TRUE(trust.mSupport.IsEmpty()) << text;
    EXPECT_TRUE(trust.mCaFile.IsEmpty()) << text;
    // Empty slots accept nothing, not even an empty signer or digest.
    EXPECT_FALSE(IsAcceptedPublisher(trust, u"")) << text;
    EXPECT_FALSE(IsAcceptedDigest(trust, u"")) << text;
  }
}

TEST(LoaderTrustTest, TheFileFormReadsUtf16AndAMissingFileLeavesTheSettings) {
  TestDirectory dir;
  const std::u16string text = u"\xFEFF[trust]\r\npublisher1=\x5DE5\x4F5C\x5BA4 Games\r\nsupport=s@t\r\n";
  // The size is passed in bytes, two for each char16_t, because the UTF-16 form of plain letters
  // contains zero bytes that would end a C string early.
  dir.Put("trust.ini", std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
  LoaderTrust trust;
  ASSERT_TRUE(ReadLoaderTrustFile(dir.Path("trust.ini").c_str(), trust));
  EXPECT_EQ(U(trust.mPublishers[0]), u"\x5DE5\x4F5C\x5BA4 Games");
  EXPECT_EQ(U(trust.mSupport), u"s@t");

  // The same settings object is passed again on purpose: a reader that cleared it before opening
  // the file would lose the support address checked next.
  EXPECT_FALSE(ReadLoaderTrustFile(dir.Path("absent.ini").c_str(), trust));
  EXPECT_EQ(U(trust.mSupport), u"s@t");
}

TEST(LoaderTrustTest, PublishersMatchExactlyAndDigestsInAnyCase) {
  const LoaderTrust trust = FromText(
      "[trust]\npublisher1=Orvex Games\npublisher3=Other Co\ndigest2=727FE1287D3F96D6B04FD23C98500190\n");
  EXPECT_TRUE(IsAcceptedPublisher(trust, u"Orvex Games"));
  EXPECT_TRUE(IsAcceptedPublisher(trust, u"Other Co"));
  EXPECT_FALSE(IsAcceptedPublisher(trust, u"orvex games"));
  EXPECT_FALSE(IsAcceptedPublisher(trust, u"Orvex Games "));
  EXPECT_FALSE(IsAcceptedPublisher(trust, u"Orvex"));
  EXPECT_FALSE(IsAcceptedPublisher(trust, u"Orvex Games Ltd"));
  EXPECT_TRUE(IsAcceptedDigest(trust, kAbcDigest));
  EXPECT_FALSE(IsAcceptedDigest(trust, u"727fe1287d3f96d6b04fd23c9850019"));
  EXPECT_FALSE(IsAcceptedDigest(trust, u"Orvex Games"));
}

TEST(LoaderTrustTest, TheCheckBeforeLoadingDecidesBySignerFirstAndByDigestOnlyWithoutASignature) {
  TestDirectory dir;
  dir.Put("abc.lod", "abc");
  dir.Put("other.lod", "not abc");
  const std::u16string abc = dir.Path("abc.lod");
  const std::u16string other = dir.Path("other.lod");
  const std::u16string absent = dir.Path("absent.lod");

  const LoaderTrust trust = FromText(
      "[trust]\npublisher2=Orvex Games\n"
      "digest1=727FE1287D3F96D6B04FD23C98500190\n"
      "digest3=00000000000000000000000000000000\n"
      "support=help@example.test\n");
  struct Case {
    const char* what;
    std::u16string path;
    ScriptedSignatures::Answer signature;
    bool accepted;
    std::u16string error;
  };
  const Case cases[] = {
      {"signed by an accepted publisher", other, {true, u"Orvex Games"}, true, u""},
      {"signed by another name, even with an accepted digest", abc, {true, u"Orvex Gamez"}, false,
       u"Invalid signature of loader, contact help@example.test"},
      {"signed, signer unreadable", abc, {true, u""}, false,
       u"Invalid signature of loader, contact help@example.test"},
      {"not verified, accepted digest", abc, {false, u""}, true, u""},
      {"not verified although a name is readable (tampered)", other, {false, u"Orvex Games"}, false,
       u"Invalid loader, contact help@example.test"},
      {"a file that cannot be held, even with the zero digest listed", absent, {true, u"Orvex Games"}, false,
       u"Invalid loader, contact help@example.test"},
  };
  for (const Case& c : cases) {
    ScriptedSignatures signatures;
    signatures.mAnswers[c.path] = c.signature;
    std::unique_ptr<CheckedFile> held;
    const TrustDecision decision = CheckLoaderTrust(c.path.c_str(), trust, signatures, held);
    EXPECT_EQ(signatures.mHolds, 1) << c.what;  // one open for every answer
    EXPECT_EQ(bool(decision.mHeld), held != nullptr) << c.what;
    if (c.path == absent) {
      EXPECT_FALSE(decision.mHeld);
      EXPECT_EQ(decision.mHoldError, 32u);
      EXPECT_FALSE(decision.mSigned);
      EXPECT_EQ(U(RefusalLogLine(decision, u"loader", c.path.c_str())),
                u"[MC] Refused loader " + c.path + u": it cannot be held against changes, error 32");
      continue;
    }
    EXPECT_EQ(bool(decision.mAccepted), c.accepted) << c.what;
    EXPECT_EQ(U(decision.mErrorText), c.error) << c.what;
    EXPECT_EQ(bool(decision.mSigned), c.signature.verifies) << c.what;
    if (c.signature.verifies) {
      EXPECT_EQ(U(decision.mSigner), c.signature.signer) << c.what;
      EXPECT_EQ(U(decision.mDigest), u"") << c.what;
    }
  }

  // The digest that was looked up is reported, and no support address
  // leaves no trailing blank.
  ScriptedSignatures unsigned_;
  std::unique_ptr<CheckedFile> held;
  const TrustDecision bare = CheckLoaderTrust(abc.c_str(), FromText("[trust]\n"), unsigned_, held);
  EXPECT_FALSE(bare.mAccepted);
  EXPECT_EQ(U(bare.mDigest), kAbcDigest);
  EXPECT_EQ(U(bare.mErrorText), u"Invalid loader, contact");
}
