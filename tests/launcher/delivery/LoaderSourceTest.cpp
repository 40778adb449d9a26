// The loader source against the loopback server and real files: a current
// copy on disk is used as it is, a stale one is replaced by the download
// (plain or compressed), stalls and wrong bytes move the download over the
// hosts in turn with the first host's "Host:" header, a loader file in use
// gets a second name that release deletes, a failed write keeps the old
// file, and the revocation list blocks the loader it names.

#include "launcher/delivery/LoaderSource.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/common/LogCapture.h"
#include "engine/platform/FileDigest.h"
#include "engine/platform/ThreadId.h"
#include "engine/platform/WebTrust.h"
#include "engine/storage/Compression.h"
#include "launcher/delivery/LoaderDownloadFixture.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

const _dword kStart = 1000;

std::string Compressed(const std::string& plain, CompressionMethod method) {
  CompressionOutput out;
  EXPECT_TRUE(CompressBuffer(plain.data(), _dword(plain.size()), method, out));
  EXPECT_TRUE(out.Replaced());
  return std::string(reinterpret_cast<const char*>(out.Data()), out.Size());
}

Array<String> Hosts(std::initializer_list<const char*> hosts) {
  Array<String> list;
  for (const char* host : hosts) list.Add(Wide(host));
  return list;
}

std::string HostOf(const std::string& url) {
  const size_t begin = url.find("://") + 3;
  return url.substr(begin, url.find('/', begin) - begin);
}

// A revocation entry: the digest's words little-endian, the count, the text.
std::string RevocationEntryBytes(const Digest& digest, const std::u16string& message) {
  std::string bytes;
  auto word = [&](_dword value) {
    for (int i = 0; i < 4; ++i) bytes += char((value >> (8 * i)) & 0xFF);
  };
  word(digest.mA);
  word(digest.mB);
  word(digest.mC);
  word(digest.mD);
  word(_dword(message.size()));
  for (char16_t c : message) {
    bytes += char(c & 0xFF);
    bytes += char(c >> 8);
  }
  return bytes;
}

using LoaderSourceTest = LoaderDownloadTest;

}  // namespace

TEST_F(LoaderSourceTest, ACurrentCopyOnDiskIsUsedWithoutDownloadAndACompressedOneIsUnpackedFirst) {
  const std::string loader = AsText(Expected(20000, 11));
  struct Case {
    const char* what;
    std::string onDisk;
  } cases[] = {
      {"plain", loader},
      {"compressed", Compressed(loader, kCompressZip)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoaderSource source;
    UseTestDirectory(source);
    dir.Put("tavrine.lod", c.onDisk);
    // The page's digest in capitals; the address would not answer.
    source.SetSource(u"http://127.0.0.1:1/none", Wide(Upper(DigestOf(loader))));
    EXPECT_TRUE(source.Prepare(kStart));
    EXPECT_EQ(source.DownloadProgress(), 1.0f);
    EXPECT_FALSE(source.IsDownloading());
    EXPECT_EQ(Narrow(source.AttemptURL()), "");
    EXPECT_EQ(dir.Get("tavrine.lod"), loader);
    EXPECT_FALSE(dir.IsFile("tavrine.lod.tmp"));
  }
}

TEST_F(LoaderSourceTest, LocalSourcesNameTheirFileInAnyCaseAndAMissingOneSaysSo) {
  dir.Put("own/game.lod", "local loader");
  // One backslash or two before a full path of the system's form.
  for (const char* prefix : {"local:\\", "local:\\\\", "LOCAL://", "Local:\\\\"}) {
    SCOPED_TRACE(prefix);
    LoaderSource source;
    UseTestDirectory(source);
    source.SetSource(Wide(std::string("\t") + prefix) + dir.Path("own/game.lod").c_str() + u"\t", u"");
    EXPECT_TRUE(source.Prepare(kStart));
    EXPECT_EQ(std::u16string(source.LoaderFile().Str()), dir.Path("own/game.lod"));
    EXPECT_EQ(source.DownloadProgress(), 1.0f);
  }

  LogCapture log;
  LoaderSource source;
  UseTestDirectory(source);
  source.SetSource(String(u"local://") + dir.Path("own/gone.lod").c_str(), u"");
  EXPECT_FALSE(source.Prepare(kStart));
  EXPECT_FALSE(source.IsDownloading());
  // Complete, so that the loading screen shows the text.
  EXPECT_EQ(source.DownloadProgress(), 1.0f);
  EXPECT_EQ(Narrow(source.ErrorText()), "Loader file is missing: " + Narrow(String(dir.Path("own/gone.lod").c_str())));
  EXPECT_EQ(log.trace.Count(u"[MC] Local loader file is missing: "), 1u);
}

TEST_F(LoaderSourceTest, AStaleCopyIsReplacedByTheDownloadPlainOrCompressed) {
  ORVEX_REQUIRE_HTTP_SERVER();
  const std::string loader = AsText(Expected(90000, 12));
  struct Case {
    const char* what;
    std::string served;
    bool compressed;
  } cases[] = {
      {"plain", loader, false},
      {"zip", Compressed(loader, kCompressZip), true},
      {"7z", Compressed(loader, kCompress7z), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string id = UniqueId(c.what);
    PutBlob(id, c.served);
    LoaderSource source;
    UseTestDirectory(source);
    dir.Put("tavrine.lod", "an older loader");
    // An address with a query, and one without.
    const std::string url = c.compressed ? ServerBase() + "/blob/" + id : ServerBase() + "/blob/" + id + "?id=" + id;
    source.SetSource(Wide(url), Wide(DigestOf(loader)));
    ASSERT_FALSE(source.Prepare(kStart));
    EXPECT_EQ(Narrow(source.AttemptURL()), url + (c.compressed ? "?pv=10004" : "&pv=10004"));
    ASSERT_TRUE(PollUntilWritten(source, kStart));
    EXPECT_EQ(dir.Get("tavrine.lod"), loader);
    EXPECT_EQ(source.DownloadProgress(), 1.0f);
    EXPECT_FALSE(source.DeleteAtUnload());
    EXPECT_FALSE(dir.IsFile("tavrine.lod.tmp"));
    // Written once: nothing more to poll.
    EXPECT_FALSE(source.PollDownload(kStart));
    if (!c.compressed) {
      const ServerLog log = ReadServerLog(id, 1);
      ASSERT_EQ(log.requests.size(), 1u);
      EXPECT_EQ(log.requests[0].path, "/blob/" + id + "?id=" + id + "&pv=10004");
      EXPECT_EQ(log.requests[0].host, HostOf(url));
      EXPECT_EQ(log.requests[0].cookie, "-");
    }
  }
}

TEST_F(LoaderSourceTest, AStallMovesTheDownloadOverTheMirrorsInTurnAndBackToTheOwnHost) {
  ORVEX_REQUIRE_HTTP_SERVER();
  const std::string id = UniqueId("stalls");
  const std::string loader = AsText(Expected(30000, 13));
  // The first three requests send their headers, then nothing.
  const std::string url = FileUrl(id, 30000, 13, "&times=3&stall=60000");
  LoaderSource source;
  UseTestDirectory(source);
  source.SetSource(Wide(url), Wide(DigestOf(loader)));
  source.SetMirrors(Hosts({"127.0.0.2", "127.0.0.3"}));

  _dword now = kStart;
  ASSERT_FALSE(source.Prepare(now));
  std::vector<std::string> attempts = {Narrow(source.AttemptURL())};
  for (size_t k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(ServerSaw(id, k));
    // Short of the stall time the attempt stays.
    EXPECT_FALSE(source.PollDownload(now + LoaderSource::kStallMilliseconds - 1));
    EXPECT_EQ(Narrow(source.AttemptURL()), attempts.back());
    now += LoaderSource::kStallMilliseconds;
    EXPECT_FALSE(source.PollDownload(now));
    EXPECT_EQ(source.MirrorIndex(), _long(k % 3));
    attempts.push_back(Narrow(source.AttemptURL()));
  }
  ASSERT_TRUE(PollUntilWritten(source, now));
  EXPECT_EQ(dir.Get("tavrine.lod"), loader);

  const std::string port = ":" + std::to_string(HttpPort());
  const std::vector<std::string> hosts = {"127.0.0.1", "127.0.0.2", "127.0.0.3", "127.0.0.1"};
  ASSERT_EQ(attempts.size(), hosts.size());
  const ServerLog log = ReadServerLog(id, 4);
  ASSERT_EQ(log.requests.size(), 4u);
  for (size_t i = 0; i < hosts.size(); ++i) {
    SCOPED_TRACE(i);
    // The mirror takes the host's place in the address; the port stays.
    EXPECT_EQ(attempts[i], "http://" + hosts[i] + port + url.substr(url.find('/', 7)) + "&pv=10004");
    EXPECT_EQ(log.requests[i].local, hosts[i]);
    // Every attempt names the address's own host.
    EXPECT_EQ(log.requests[i].host, "127.0.0.1" + port);
    EXPECT_EQ(log.requests[i].stall, i < 3 ? "left" : "-");
  }
}

TEST_F(LoaderSourceTest, BytesWithAnotherDigestMoveTheDownloadToTheNextMirror) {
  ORVEX_REQUIRE_HTTP_SERVER();
  const std::string id = UniqueId("flip");
  const std::string loader = AsText(Expected(40000, 14));
  LogCapture capture;
  LoaderSource source;
  UseTestDirectory(source);
  // The first answer has one byte wrong.
  source.SetSource(Wide(FileUrl(id, 40000, 14, "&flip=1000")), Wide(DigestOf(loader)));
  source.SetMirrors(Hosts({"127.0.0.2"}));
  ASSERT_FALSE(source.Prepare(kStart));
  ASSERT_TRUE(PollUntilWritten(source, kStart));
  EXPECT_EQ(dir.Get("tavrine.lod"), loader);
  EXPECT_EQ(source.MirrorIndex(), 1);
  EXPECT_EQ(capture.trace.Count(u"[MC] Downloaded loader has digest "), 1u);

  const ServerLog log = ReadServerLog(id, 2);
  ASSERT_EQ(log.requests.size(), 2u);
  EXPECT_EQ(log.requests[0].local, "127.0.0.1");
  EXPECT_EQ(log.requests[1].local, "127.0.0.2");
  EXPECT_EQ(log.requests[1].host, "127.0.0.1:" + std::to_string(HttpPort()));
}

// When every host has given bytes with another digest, the download stops
// and the loading screen's text says so; nothing is written.
TEST_F(LoaderSourceTest, BytesWithAnotherDigestFromEveryHostStopTheDownload) {
  ORVEX_REQUIRE_HTTP_SERVER();
  const std::string id = UniqueId("wrong");
  LogCapture capture;
  LoaderSource source;
  source.SetSupport(u"help@example.test");
  UseTestDirectory(source);
  dir.Put("tavrine.lod", "the old loader");
  source.SetSource(Wide(FileUrl(id, 30000, 17)), u"0123456789abcdef0123456789abcdef");
  source.SetMirrors(Hosts({"127.0.0.2"}));
  ASSERT_FALSE(source.Prepare(kStart));
  EXPECT_FALSE(PollUntilWritten(source, kStart));
  EXPECT_FALSE(source.IsDownloading());
  EXPECT_EQ(capture.trace.Count(u"[MC] Downloaded loader has digest "), 2u);
  EXPECT_EQ(Narrow(source.ErrorText()), "Loader download failed, contact help@example.test");
  EXPECT_EQ(source.DownloadProgress(), 1.0f);
  EXPECT_EQ(dir.Get("tavrine.lod"), "the old loader");
  EXPECT_EQ(ReadServerLog(id, 2).requests.size(), 2u);
  // Later turns ask no host again.
  EXPECT_FALSE(source.PollDownload(kStart + 60000));
  EXPECT_FALSE(source.IsDownloading());
}

// Over https: a host whose certificate is refused is left for the next
// mirror at once; when every host is refused the loading screen says so and
// nothing is written.
TEST_F(LoaderSourceTest, RefusedCertificatesMoveToTheNextMirrorAndAtTheEndStopTheDownload) {
  ORVEX_REQUIRE_TLS_SERVER();
  const std::string pem = TestCaPem();
  ASSERT_TRUE(WebTrust::SetCertificates(pem.data(), static_cast<_dword>(pem.size())));
  const std::string loader = AsText(Expected(30000, 18));
  {
    // Self-signed main host, a mirror of the trusted CA.
    LogCapture capture;
    LoaderSource source;
    UseTestDirectory(source);
    source.SetSource(Wide(TlsFileUrl(UniqueId("tls-mirror"), 30000, 18, "127.0.0.5")), Wide(DigestOf(loader)));
    source.SetMirrors(Hosts({"127.0.0.2"}));
    ASSERT_FALSE(source.Prepare(kStart));
    ASSERT_TRUE(PollUntilWritten(source, kStart));
    EXPECT_EQ(dir.Get("tavrine.lod"), loader);
    EXPECT_EQ(source.MirrorIndex(), 1);
    EXPECT_EQ(capture.error.Count(u"[WS] Web download refused, self-signed certificate"), 1u);
  }
  {
    LogCapture capture;
    LoaderSource source;
    source.SetSupport(u"help@example.test");
    UseTestDirectory(source);
    dir.Put("tavrine.lod", "the old loader");
    const std::string id = UniqueId("tls-refused");
    source.SetSource(Wide(TlsFileUrl(id, 30000, 18, "127.0.0.7")), Wide(DigestOf(loader)));
    source.SetMirrors(Hosts({"127.0.0.8"}));
    ASSERT_FALSE(source.Prepare(kStart));
    EXPECT_FALSE(PollUntilWritten(source, kStart));
    EXPECT_FALSE(source.IsDownloading());
    EXPECT_EQ(Narrow(source.ErrorText()), "Loader download refused, contact help@example.test");
    EXPECT_EQ(source.DownloadProgress(), 1.0f);
    EXPECT_EQ(dir.Get("tavrine.lod"), "the old loader");
    EXPECT_EQ(capture.error.Count(u"[WS] Web download refused, "), 2u);
    EXPECT_TRUE(ReadServerLog(id).requests.empty());
    EXPECT_FALSE(source.PollDownload(kStart + 60000));
    EXPECT_FALSE(source.IsDownloading());
  }
  WebTrust::Clear();
}

TEST_F(LoaderSourceTest, ALoaderFileThatCannotBeReplacedGetsASecondNameThatReleaseDeletes) {
  ORVEX_REQUIRE_HTTP_SERVER();
  const std::string loader = AsText(Expected(25000, 15));
  LoaderSource source;
  UseTestDirectory(source);
  // A directory with something in it stands where the loader file goes.
  dir.Put("tavrine.lod/held", "x");
  source.SetSource(Wide(FileUrl(UniqueId("locked"), 25000, 15)), Wide(DigestOf(loader)));
  ASSERT_FALSE(source.Prepare(kStart));
  ASSERT_TRUE(PollUntilWritten(source, kStart));

  char second[32];
  std::snprintf(second, sizeof(second), "tavrine-%.8x.lod", unsigned(CurrentThreadId()));
  EXPECT_EQ(Backslashed(source.LoaderFile()), dir.Path(second));
  EXPECT_TRUE(source.DeleteAtUnload());
  EXPECT_EQ(dir.Get(second), loader);
  dir.MakeReadOnly(second);

  source.Release();
  EXPECT_FALSE(dir.IsFile(second));
  EXPECT_EQ(dir.Get("tavrine.lod/held"), "x");
  EXPECT_EQ(Narrow(source.LoaderFile()), "");
  EXPECT_FALSE(source.DeleteAtUnload());
}

TEST_F(LoaderSourceTest, AFailedWriteKeepsTheOldFileAndSaysSo) {
  ORVEX_REQUIRE_HTTP_SERVER();
  const std::string loader = AsText(Expected(25000, 16));
  LogCapture capture;
  LoaderSource source;
  UseTestDirectory(source);
  dir.Put("tavrine.lod", "the old loader");
  // The new bytes cannot go where they are written first.
  dir.Put("tavrine.lod.tmp/held", "x");
  source.SetSource(Wide(FileUrl(UniqueId("nowrite"), 25000, 16)), Wide(DigestOf(loader)));
  ASSERT_FALSE(source.Prepare(kStart));
  EXPECT_FALSE(PollUntilWritten(source, kStart));
  EXPECT_FALSE(source.IsDownloading());
  EXPECT_EQ(dir.Get("tavrine.lod"), "the old loader");
  EXPECT_EQ(Narrow(source.ErrorText()), "Loader file cannot be written: " + Narrow(source.LoaderFile()));
  EXPECT_EQ(capture.trace.Count(u"[MC] Loader file cannot be written: "), 1u);
  EXPECT_FALSE(source.DeleteAtUnload());
}

TEST_F(LoaderSourceTest, TheRevocationListBlocksTheLoaderItNamesWithItsMessage) {
  ORVEX_REQUIRE_HTTP_SERVER();
  const std::string loader = AsText(Expected(20000, 17));
  const std::string port = ":" + std::to_string(HttpPort());
  struct Case {
    const char* what;
    bool listed;
    std::u16string message;
    std::string shown;
  } cases[] = {
      {"message", true, u"Stopped: build 7", "Stopped: build 7"},
      {"no message", true, u"", "Illegle loader, contact help@operator.test"},
      {"not listed", false, u"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string id = UniqueId("revoke");
    LoaderSource source;
    UseTestDirectory(source);
    dir.Put("tavrine.lod", "the loader of an earlier case");
    // The loader comes over the connection with its "Host:" header ...
    source.SetSource(Wide(FileUrl(id + "-loader", 20000, 17)), Wide(DigestOf(loader)));
    ASSERT_FALSE(source.Prepare(kStart));
    ASSERT_TRUE(PollUntilWritten(source, kStart));

    std::string list = RevocationEntryBytes(Md5Stream("other", 5), u"another build");
    if (c.listed) list += RevocationEntryBytes(FileDigest(source.LoaderFile()), c.message);
    PutBlob(id, list);
    // ... the list without it, from its own host.
    source.StartRevocationCheck(Wide(ServerBase("127.0.0.2") + "/blob/" + id + "?id=" + id));
    bool blocked = false;
    ASSERT_TRUE(Eventually([&] {
      blocked = source.PollRevocation(u"help@operator.test");
      return blocked || !source.IsDownloading();
    }));
    EXPECT_EQ(blocked, c.listed);
    EXPECT_EQ(source.Blocked(), c.listed);
    EXPECT_EQ(Narrow(source.ErrorText()), c.shown);
    // Once only; and a blocked loader takes no download.
    EXPECT_FALSE(source.PollRevocation(u"help@operator.test"));
    EXPECT_FALSE(source.PollDownload(kStart));

    const ServerLog log = ReadServerLog(id, 1);
    ASSERT_EQ(log.requests.size(), 1u);
    EXPECT_EQ(log.requests[0].host, "127.0.0.2" + port);
    EXPECT_EQ(log.requests[0].path, "/blob/" + id + "?id=" + id);
  }
}

TEST_F(LoaderSourceTest, TheDirectoryIsChosenCreatedAndEntered) {
  CurrentDirectoryGuard guard;
  struct Drives : LoaderDrives {
    String profile;
    String Profile() override { return profile; }
    _qword FreeMegabytes(const String& drive) override { return Narrow(drive) == "c:" ? 1000 : 0; }
  } drives;
  drives.profile = dir.Path("profile").c_str();

  LoaderSource source;
  ASSERT_TRUE(source.ChooseDirectory(u"Game", 100, _false, drives));
  EXPECT_EQ(Backslashed(source.LoaderFile()), dir.Path("profile/orvex/Game/tavrine.lod"));
  EXPECT_EQ(TestDirectory::EngineText(std::filesystem::current_path()), dir.Path("profile/orvex/Game"));

  // With the current directory asked for, that is where the file goes.
  std::filesystem::current_path(dir.Root());
  ASSERT_TRUE(source.ChooseDirectory(u"Game", 100, _true, drives));
  EXPECT_EQ(Backslashed(source.LoaderFile()), dir.Path("tavrine.lod"));

  // A file where the directory belongs: no loader file, and a line says why.
  LogCapture capture;
  dir.Put("profile/orvex/Other", "a file");
  EXPECT_FALSE(source.ChooseDirectory(u"Other", 100, _false, drives));
  EXPECT_EQ(Narrow(source.LoaderFile()), "");
  EXPECT_EQ(capture.trace.Count(u"[MC] Loader directory cannot be entered: "), 1u);
}
