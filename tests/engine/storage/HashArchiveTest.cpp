#include "engine/storage/HashArchive.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/common/LogCapture.h"
#include "engine/platform/TestDirectory.h"
#include "engine/storage/HashArchiveFile.h"
#include "engine/storage/StorageTestSupport.h"

using namespace Orvex;
using Orvex::Testing::Contents;
using Orvex::Testing::P;
using Orvex::Testing::ReadItem;
using Orvex::Testing::ReadStoredArchive;
using Orvex::Testing::StoredArchive;
using Orvex::Testing::TestDirectory;
using Orvex::Testing::WriteText;

namespace {

using Items = std::map<std::u16string, std::string>;
using namespace HashArchiveFormat;

std::unique_ptr<HashArchive> Created(const std::u16string& path, _dword count = 64) {
  auto archive = std::make_unique<HashArchive>(nullptr, u"pack");
  EXPECT_TRUE(archive->Create(path.c_str(), count));
  return archive;
}

std::unique_ptr<HashArchive> Opened(const std::u16string& path, bool writable) {
  auto archive = std::make_unique<HashArchive>(nullptr, u"pack");
  EXPECT_TRUE(archive->Open(path.c_str(), writable, 0, 0));
  return archive;
}

std::unique_ptr<HashArchive> Layered(const std::u16string& base, const std::u16string& top) {
  auto archive = std::make_unique<HashArchive>(nullptr, u"pack");
  EXPECT_TRUE(archive->Open(base.c_str(), _false, 0, 0));
  EXPECT_TRUE(archive->Open(top.c_str(), _true, 0, 0));
  return archive;
}

// Items by their readable names (enumeration gives keys only).
Items Named(HashArchive& archive, const std::vector<std::u16string>& names) {
  Items items;
  for (const auto& name : names) {
    const std::string bytes = ReadItem(archive, name);
    if (bytes != "<missing>") items[name] = bytes;
  }
  return items;
}

std::string Pattern(size_t n, int seed) {
  std::string s(n, '\0');
  uint32_t x = uint32_t(seed) * 2654435761u + 1;
  for (char& c : s) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = char(x);
  }
  return s;
}

uint64_t SizeOf(const TestDirectory& dir, const std::string& name) {
  return std::filesystem::file_size(dir.Native(name));
}

}  // namespace

// The item count is kept within 64 and 65536; a new table holds only
// "NOT" entries; a created file is not marked as cleanly closed.
TEST(HashArchive, CreateSizesTheTable) {
  TestDirectory dir;
  for (const auto& [asked, count] : std::vector<std::pair<_dword, _dword>>{{10, 64}, {100, 100}, {100000, 65536}}) {
    Created(dir.Path("a.pak"), asked);
    const std::string file = dir.Get("a.pak");
    ASSERT_EQ(40u + count * 72u, file.size()) << asked;
    const StoredArchive stored = ReadStoredArchive(file);
    EXPECT_EQ(0x00485350u, stored.magic);
    EXPECT_EQ(std::string("PSH\0", 4), file.substr(0, 4));
    EXPECT_EQ(1u, stored.format);
    EXPECT_EQ(count, stored.count);
    EXPECT_EQ(std::string(24, '\0'), stored.packageFlags);
    std::set<uint32_t> codes;
    for (const auto& e : stored.entries) codes.insert(e.code | e.chunkOffset);
    EXPECT_EQ(std::set<uint32_t>{0x00544F4Eu}, codes);
  }
}

// Items survive closing and reopening, read-only or writable, with their
// checksums; names differing in case and form are one item.
TEST(HashArchive, RoundTripAndOneItemPerKey) {
  TestDirectory dir;
  const std::u16string path = dir.Path("a.pak");
  const std::string big = Pattern(1 << 20, 1);
  {
    auto archive = Created(path);
    EXPECT_EQ(_ARCHIVE_HASH, archive->GetType());
    EXPECT_TRUE(WriteText(*archive, u"A.txt", "first", Digest{1, 2, 3, 4}));
    EXPECT_TRUE(WriteText(*archive, u"a.TXT", "second", Digest{5, 6, 7, 8}));
    EXPECT_TRUE(WriteText(*archive, u"dir/big.bin", big));
    EXPECT_TRUE(WriteText(*archive, u"empty", ""));
    archive->SetVersion(42);
  }
  const std::vector<std::u16string> names = {u"a.txt", u"dir\\big.bin", u"empty"};
  const Items expected = {{u"a.txt", "second"}, {u"dir\\big.bin", big}, {u"empty", ""}};
  for (bool writable : {false, true}) {
    auto archive = Opened(path, writable);
    EXPECT_EQ(42, archive->GetVersion());
    EXPECT_EQ(expected, Named(*archive, names));
    EXPECT_EQ(3, archive->Enumerate(nullptr, nullptr, nullptr));
    _dword length = 0;
    Digest checksum = kZeroDigest;
    ASSERT_TRUE(archive->GetItemInfo(u"Dir/Sub/../Big.bin", length, checksum));
    EXPECT_EQ(big.size(), length);
    ASSERT_TRUE(archive->GetItemInfo(u"A.TXT", length, checksum));
    EXPECT_EQ((Digest{5, 6, 7, 8}), checksum);
    EXPECT_FALSE(archive->HasItem(u"b.txt"));
    EXPECT_EQ(writable, bool(WriteText(*archive, u"more", "x")));
  }
  // The readable name is stored masked beside the data.
  const std::string file = dir.Get("a.pak");
  std::set<std::u16string> stored;
  for (const auto& e : ReadStoredArchive(file).entries) {
    if (e.code == kUseCode) stored.insert(Testing::StoredName(file, e));
  }
  EXPECT_EQ((std::set<std::u16string>{u"a.txt", u"dir\\big.bin", u"empty", u"more"}), stored);
  EXPECT_EQ(std::string::npos, file.find("d\0i\0r\0", 0, 6));
}

// A stream is named by the archive's name and the item's normalised name,
// whichever form the name was asked in.
TEST(HashArchive, StreamsAreNamedByTheNormalisedName) {
  TestDirectory dir;
  const std::u16string path = dir.Path("a.pak");
  EXPECT_TRUE(WriteText(*Created(path), u"Dir/Big.bin", "x"));
  const std::u16string key = Testing::Text(ItemKeyText(ItemKeyOf(u"dir\\big.bin")));
  const struct {
    const _char* archive;
    std::u16string asked;
    std::u16string named;
  } cases[] = {
      {u"", u"DIR/Sub/../Big.bin", u"dir\\big.bin"}, {u"Pack", u"DIR/Sub/../Big.bin", u"pack\\dir\\big.bin"},
      {u"", key, key},                                {u"pack", key, u"pack\\" + key},
  };
  for (const auto& c : cases) {
    HashArchive archive(nullptr, c.archive);
    ASSERT_TRUE(archive.Open(path.c_str(), _false, 0, 0));
    IDataStream* stream = archive.OpenStream(c.asked.c_str());
    ASSERT_NE(nullptr, stream);
    EXPECT_EQ(c.named, Testing::Text(stream->GetName())) << (&c - cases);
    ReleaseStream(stream);
  }
}

// Enumeration gives "<" and 32 hexadecimal digits per item, each opening
// the same item; a callback's false stops it with -1.
TEST(HashArchive, EnumeratedNamesOpenTheirItems) {
  TestDirectory dir;
  auto archive = Created(dir.Path("a.pak"));
  for (int i = 0; i < 10; ++i) WriteText(*archive, u"item" + std::u16string(1, char16_t(u'0' + i)), Pattern(50 + i, i));
  const Items items = Contents(*archive);
  ASSERT_EQ(10u, items.size());
  std::set<std::string> bytes;
  for (const auto& [name, data] : items) {
    EXPECT_EQ(33u, name.size());
    EXPECT_EQ(u'<', name[0]);
    EXPECT_EQ(std::u16string::npos, name.find_first_not_of(u"0123456789abcdef", 1));
    bytes.insert(data);
  }
  for (int i = 0; i < 10; ++i) EXPECT_EQ(1u, bytes.count(Pattern(50 + i, i)));
  // The readable name stored beside each item; none for an item written by key.
  std::set<std::u16string> stored;
  for (const auto& [name, data] : items) {
    String text;
    ASSERT_TRUE(archive->GetStoredName(name.c_str(), text));
    stored.insert(Testing::Text(text));
  }
  EXPECT_EQ(10u, stored.size());
  EXPECT_EQ(1u, stored.count(u"item3"));
  WriteText(*archive, u"<00000000000000000000000000000abc", "keyed");
  String none;
  EXPECT_FALSE(archive->GetStoredName(u"<abc", none));
  EXPECT_TRUE(archive->RemoveItem(u"<abc"));
  int calls = 0;
  EXPECT_EQ(-1, archive->Enumerate([](StringPtr, void* n, void*) { return _bool(++*static_cast<int*>(n) < 3); },
                                   &calls, nullptr));
  EXPECT_EQ(3, calls);
  // A callback may remove the items it is given.
  EXPECT_EQ(10, archive->Enumerate([](StringPtr name, void* a, void*) {
    return static_cast<HashArchive*>(a)->RemoveItem(name);
  }, archive.get(), nullptr));
  EXPECT_EQ(0, archive->Enumerate(nullptr, nullptr, nullptr));
}

// A file opened with Open for writing is marked on a clean close: the magic
// and 20 zero bytes; while open the area is zero.
TEST(HashArchive, PackageFlagMarksACleanClose) {
  TestDirectory dir;
  Created(dir.Path("a.pak"));
  {
    auto archive = Opened(dir.Path("a.pak"), true);
    EXPECT_EQ(std::string(24, '\0'), ReadStoredArchive(dir.Get("a.pak")).packageFlags);
  }
  EXPECT_EQ(std::string("PSH\0", 4) + std::string(20, '\0'), ReadStoredArchive(dir.Get("a.pak")).packageFlags);
  Opened(dir.Path("a.pak"), true);
  Opened(dir.Path("a.pak"), false);  // read-only opens leave the mark alone
  EXPECT_EQ(std::string("PSH\0", 4) + std::string(20, '\0'), ReadStoredArchive(dir.Get("a.pak")).packageFlags);
}

// Bad files fail with their line and nothing else is read.
TEST(HashArchive, BadFilesFailWithTheirLine) {
  TestDirectory dir;
  Created(dir.Path("good.pak"));
  const std::string good = dir.Get("good.pak");
  auto with = [&](size_t at, uint32_t value) {
    std::string s = good;
    for (int i = 0; i < 4; ++i) s[at + i] = char(value >> (8 * i));
    return s;
  };
  const std::vector<std::pair<std::string, std::u16string>> cases = {
      {"PSH", u"[RM] Can't read file token: "},
      {with(0, 0x00485351), u"[RM] Magic error: "},
      {with(4, 2), u"[RM] Magic error: "},
      {good.substr(0, 10), u"[RM] Read version failed: "},
      {good.substr(0, 20), u"[RM] Read reserved failed: "},
      {good.substr(0, 38), u"[RM] Read max file item count failed: "},
      {with(36, 63), u"[RM] Max file item count error: "},
      {with(36, 65537), u"[RM] Max file item count error: "},
      {good.substr(0, good.size() - 1), u"[RM] Read file items failed: "},
  };
  for (const auto& [bytes, line] : cases) {
    dir.Put("bad.pak", bytes);
    for (bool writable : {false, true}) {
      Testing::LogCapture log;
      HashArchive archive(nullptr, u"");
      EXPECT_FALSE(archive.Open(P(dir.Path("bad.pak")), writable, 0, 0)) << bytes.size();
      ASSERT_EQ(1u, log.trace.lines.size()) << bytes.size();
      EXPECT_EQ(0u, log.trace.lines[0].find(line + dir.Path("bad.pak"))) << bytes.size();
      EXPECT_EQ(1u, log.error.Count(line));
      EXPECT_FALSE(WriteText(archive, u"x", "x"));
    }
  }
  Testing::LogCapture log;
  HashArchive archive(nullptr, u"");
  EXPECT_FALSE(archive.Open(P(dir.Path("missing.pak")), _false, 0, 0));
  EXPECT_EQ(1u, log.error.Count(u"[RM] Open archive file failed: " + dir.Path("missing.pak")));
  dir.Put("bad.pak", with(0, 0x12345678));
  Testing::LogCapture magic;
  EXPECT_FALSE(archive.Open(P(dir.Path("bad.pak")), _false, 0, 0));
  EXPECT_EQ(1u, magic.trace.Count(u"[RM] Magic error: " + dir.Path("bad.pak") + u" 0x12345678 0x1"));
}

// Entries pointing outside the file are logged and left alone; the rest of
// the archive stays usable, and their space is never handed out again.
TEST(HashArchive, DamagedEntriesAreLeftAlone) {
  TestDirectory dir;
  {
    auto archive = Created(dir.Path("a.pak"));
    WriteText(*archive, u"keep", "kept bytes");
    WriteText(*archive, u"lost", "lost bytes");
  }
  std::string file = dir.Get("a.pak");
  StoredArchive stored = ReadStoredArchive(file);
  // Point the entry of "lost" far beyond the end (chunk offset word).
  size_t lost = 0;
  while (Testing::StoredName(file, stored.entries[lost]) != u"lost") ++lost;
  const uint8_t mask = Testing::StoredEntryMask(uint32_t(lost));
  for (int i = 0; i < 4; ++i) file[40 + lost * 72 + 4 + i] = char((i == 3 ? 0x7F : 0) ^ mask);
  dir.Put("a.pak", file);
  Testing::LogCapture log;
  auto archive = Opened(dir.Path("a.pak"), true);
  EXPECT_EQ(1u, log.error.Count(lost == 0 ? u"[RM] Invalid item entry 0x455355, offset 0x0"
                                          : u"[RM] Invalid item entry 0x455355, offset 0x48"));
  EXPECT_EQ((Items{{u"keep", "kept bytes"}}), Named(*archive, {u"keep", u"lost"}));
  for (int i = 0; i < 70; ++i) {
    if (!WriteText(*archive, u"n" + std::u16string(1, char16_t(u'A' + i)), "new")) {
      EXPECT_EQ(62, i);  // 64 entries: "keep" and the damaged one stay taken
      break;
    }
  }
  EXPECT_EQ("kept bytes", ReadItem(*archive, u"keep"));
}

// Deleting and replacing items of a read-only base: the base file is never
// touched, and after reopening both files every change holds.
TEST(HashArchive, LayeredOverBase) {
  TestDirectory dir;
  {
    auto base = Created(dir.Path("base.pak"));
    for (const char16_t* n : {u"a", u"b", u"c", u"d"}) WriteText(*base, n, std::string("base ") + char(n[0]));
  }
  const std::string baseBytes = dir.Get("base.pak");
  const std::vector<std::u16string> names = {u"a", u"b", u"c", u"d", u"e"};
  {
    auto archive = std::make_unique<HashArchive>(nullptr, u"pack");
    ASSERT_TRUE(archive->Open(P(dir.Path("base.pak")), _false, 0, 0));
    ASSERT_TRUE(archive->Create(P(dir.Path("top.pak")), 64));
    EXPECT_EQ((Items{{u"a", "base a"}, {u"b", "base b"}, {u"c", "base c"}, {u"d", "base d"}}), Named(*archive, names));
    EXPECT_TRUE(archive->RemoveItem(u"b"));
    EXPECT_FALSE(archive->RemoveItem(u"b"));
    EXPECT_TRUE(WriteText(*archive, u"c", "top c"));
    EXPECT_TRUE(WriteText(*archive, u"d", "top d"));
    EXPECT_TRUE(WriteText(*archive, u"e", "top e"));
    EXPECT_TRUE(archive->RemoveItem(u"d"));  // a replacement removed: the base item stays hidden
    EXPECT_EQ((Items{{u"a", "base a"}, {u"c", "top c"}, {u"e", "top e"}}), Named(*archive, names));
  }
  EXPECT_EQ(baseBytes, dir.Get("base.pak"));
  auto archive = Layered(dir.Path("base.pak"), dir.Path("top.pak"));
  EXPECT_EQ((Items{{u"a", "base a"}, {u"c", "top c"}, {u"e", "top e"}}), Named(*archive, names));
  EXPECT_EQ(3, archive->Enumerate(nullptr, nullptr, nullptr));
  EXPECT_EQ(4u, Named(*Opened(dir.Path("base.pak"), false), names).size());
}

// Replacing base items writes a deletion record and the new item for one
// key; whatever order they take in the table, the new item is what
// reopening shows.
TEST(HashArchive, ReplacedBaseItemsSurviveReopenInAnyTableOrder) {
  TestDirectory dir;
  std::vector<std::u16string> names;
  {
    auto base = Created(dir.Path("base.pak"));
    for (int i = 0; i < 16; ++i) {
      names.push_back(Testing::Numbered("base", 10 + i));
      WriteText(*base, names.back(), "old");
    }
  }
  {
    auto archive = std::make_unique<HashArchive>(nullptr, u"pack");
    ASSERT_TRUE(archive->Open(P(dir.Path("base.pak")), _false, 0, 0));
    ASSERT_TRUE(archive->Create(P(dir.Path("top.pak")), 64));
    // Entries 0 to 40 taken, then the first ten released into one free
    // chunk: 1 to 9 and 41 to 63 are unused, and the 16 item and deletion
    // pairs wrap around the end of the table.
    for (int i = 0; i < 41; ++i) WriteText(*archive, Testing::Numbered("filler", 10 + i), "f");
    for (int i = 0; i < 10; ++i) archive->RemoveItem(Testing::Numbered("filler", 10 + i).c_str());
    for (const auto& name : names) {
      EXPECT_TRUE(WriteText(*archive, name, "new " + std::string(name.begin(), name.end())));
    }
  }
  // The stored table holds deletion records both before and after their
  // items: the case a loader that applies records in table order gets wrong.
  const StoredArchive stored = ReadStoredArchive(dir.Get("top.pak"));
  int before = 0, after = 0;
  for (size_t d = 0; d < stored.entries.size(); ++d) {
    if (stored.entries[d].code != kDeleteCode) continue;
    for (size_t u = 0; u < stored.entries.size(); ++u) {
      const auto& e = stored.entries[u];
      if (e.code == kUseCode && std::equal(e.key, e.key + 3, stored.entries[d].key)) (d < u ? before : after)++;
    }
  }
  EXPECT_GT(before, 0);
  EXPECT_GT(after, 0);
  auto archive = Layered(dir.Path("base.pak"), dir.Path("top.pak"));
  for (const auto& name : names) EXPECT_EQ("new " + std::string(name.begin(), name.end()), ReadItem(*archive, name));
}

// Freed space is reused first-fit, neighbours merge, and a free tail is cut
// off the file: all seen through the file's size.
TEST(HashArchive, FreeSpaceIsReusedAndTheTailShrinks) {
  TestDirectory dir;
  auto archive = Created(dir.Path("a.pak"));
  const uint64_t empty = SizeOf(dir, "a.pak");
  // Names of one length: every chunk is 16 + 2 * 2 + data bytes.
  auto chunk = [](size_t data) { return 16 + 4 + data; };
  for (const char16_t* n : {u"p1", u"p2", u"p3", u"p4", u"p5"}) WriteText(*archive, n, Pattern(100, n[1]));
  const uint64_t full = SizeOf(dir, "a.pak");
  EXPECT_EQ(empty + 5 * chunk(100), full);

  // The last chunk released: the file ends where it began.
  EXPECT_TRUE(archive->RemoveItem(u"p5"));
  EXPECT_EQ(full - chunk(100), SizeOf(dir, "a.pak"));

  // Two neighbours released make one free chunk that holds their sum.
  EXPECT_TRUE(archive->RemoveItem(u"p1"));
  EXPECT_TRUE(archive->RemoveItem(u"p2"));
  const uint64_t withHole = SizeOf(dir, "a.pak");
  EXPECT_TRUE(WriteText(*archive, u"q1", Pattern(2 * chunk(100) - chunk(0), 9)));
  EXPECT_EQ(withHole, SizeOf(dir, "a.pak"));

  // A smaller item takes the front of a free chunk; the rest stays free.
  EXPECT_TRUE(archive->RemoveItem(u"p3"));
  EXPECT_TRUE(WriteText(*archive, u"q2", Pattern(40, 10)));
  EXPECT_TRUE(WriteText(*archive, u"q3", Pattern(100 - 40 - chunk(0), 11)));
  EXPECT_EQ(withHole, SizeOf(dir, "a.pak"));
  // Too big for any hole: the end of the file.
  EXPECT_TRUE(WriteText(*archive, u"q4", Pattern(500, 12)));
  EXPECT_EQ(withHole + chunk(500), SizeOf(dir, "a.pak"));

  const Items expected = {{u"p4", Pattern(100, '4')},
                          {u"q1", Pattern(2 * chunk(100) - chunk(0), 9)},
                          {u"q2", Pattern(40, 10)},
                          {u"q3", Pattern(100 - 40 - chunk(0), 11)},
                          {u"q4", Pattern(500, 12)}};
  const std::vector<std::u16string> names = {u"p1", u"p2", u"p3", u"p4", u"p5", u"q1", u"q2", u"q3", u"q4"};
  EXPECT_EQ(expected, Named(*archive, names));
  archive.reset();
  EXPECT_EQ(expected, Named(*Opened(dir.Path("a.pak"), true), names));

  // Releasing everything leaves the bare table.
  archive = Opened(dir.Path("a.pak"), true);
  for (const auto& name : names) archive->RemoveItem(name.c_str());
  EXPECT_EQ(empty, SizeOf(dir, "a.pak"));
}

// Compaction moves chunks forward into holes and cuts the freed tail; every
// item keeps its bytes, in the session and after reopening.
TEST(HashArchive, CompactionKeepsEveryItem) {
  TestDirectory dir;
  auto archive = Created(dir.Path("a.pak"), 200);
  const uint64_t empty = SizeOf(dir, "a.pak");
  Items expected;
  std::vector<std::u16string> names;
  uint64_t kept = 0;
  for (int i = 0; i < 150; ++i) {
    names.push_back(Testing::Numbered("item", 1000 + i));
    const std::string bytes = Pattern(size_t(37 * i % 900), i);
    ASSERT_TRUE(WriteText(*archive, names.back(), bytes));
    if (i % 3 != 1) {
      expected[names.back()] = bytes;
      kept += 16 + 2 * names.back().size() + bytes.size();
    }
  }
  for (int i = 1; i < 150; i += 3) ASSERT_TRUE(archive->RemoveItem(names[size_t(i)].c_str()));
  EXPECT_GT(SizeOf(dir, "a.pak"), empty + kept);
  ASSERT_TRUE(archive->Compact());
  EXPECT_EQ(empty + kept, SizeOf(dir, "a.pak"));
  EXPECT_EQ(expected, Named(*archive, names));
  EXPECT_TRUE(WriteText(*archive, u"after", "written after compaction"));
  expected[u"after"] = "written after compaction";
  names.push_back(u"after");
  archive.reset();
  EXPECT_EQ(expected, Named(*Opened(dir.Path("a.pak"), true), names));
}

// A full table refuses new items but still lets items be replaced.
TEST(HashArchive, FullTable) {
  TestDirectory dir;
  auto archive = Created(dir.Path("a.pak"), 64);
  for (int i = 0; i < 64; ++i) ASSERT_TRUE(WriteText(*archive, Testing::Numbered("i", i), Pattern(30, i)));
  EXPECT_FALSE(WriteText(*archive, u"one more", "x"));
  // A replacement larger than the item it replaces finds no room and keeps the old item.
  EXPECT_FALSE(WriteText(*archive, u"i9", Pattern(200, 1)));
  EXPECT_EQ(Pattern(30, 9), ReadItem(*archive, u"i9"));
  EXPECT_TRUE(WriteText(*archive, u"i7", "replaced"));
  EXPECT_EQ("replaced", ReadItem(*archive, u"i7"));
  EXPECT_EQ(64, archive->Enumerate(nullptr, nullptr, nullptr));
  archive.reset();
  archive = Opened(dir.Path("a.pak"), false);
  EXPECT_EQ("replaced", ReadItem(*archive, u"i7"));
  EXPECT_EQ(Pattern(30, 8), ReadItem(*archive, u"i8"));
}

// A base item replaced into the last free entry: no entry is left for its
// deletion record, yet the write is done and says so, now and after reopening.
TEST(HashArchive, BaseItemReplacedIntoTheLastEntry) {
  TestDirectory dir;
  {
    auto base = Created(dir.Path("base.pak"));
    WriteText(*base, u"a", "base a");
  }
  {
    auto archive = std::make_unique<HashArchive>(nullptr, u"pack");
    ASSERT_TRUE(archive->Open(P(dir.Path("base.pak")), _false, 0, 0));
    ASSERT_TRUE(archive->Create(P(dir.Path("top.pak")), 64));
    for (int i = 0; i < 63; ++i) ASSERT_TRUE(WriteText(*archive, Testing::Numbered("i", i), "f"));
    EXPECT_TRUE(WriteText(*archive, u"a", "top a"));
    EXPECT_EQ("top a", ReadItem(*archive, u"a"));
  }
  EXPECT_EQ("top a", ReadItem(*Layered(dir.Path("base.pak"), dir.Path("top.pak")), u"a"));
}

// An archive inside another file, at a base offset: read and written there,
// the bytes before it untouched.
TEST(HashArchive, ArchiveAtABaseOffset) {
  TestDirectory dir;
  {
    auto archive = Created(dir.Path("inner.pak"));
    WriteText(*archive, u"a", "alpha");
    WriteText(*archive, u"b", "beta");
  }
  const std::string prefix = "a prefix of 37 bytes, not an archive.";
  dir.Put("outer.bin", prefix + dir.Get("inner.pak"));
  {
    HashArchive archive(nullptr, u"");
    ASSERT_TRUE(archive.Open(P(dir.Path("outer.bin")), _true, _dword(prefix.size()), 0));
    EXPECT_EQ((Items{{u"a", "alpha"}, {u"b", "beta"}}), Named(archive, {u"a", u"b", u"c"}));
    EXPECT_TRUE(archive.RemoveItem(u"b"));
    EXPECT_TRUE(WriteText(archive, u"c", "gamma"));
    archive.SetVersion(7);
  }
  const std::string outer = dir.Get("outer.bin");
  EXPECT_EQ(prefix, outer.substr(0, prefix.size()));
  EXPECT_EQ(7u, ReadStoredArchive(outer, prefix.size()).version);
  HashArchive archive(nullptr, u"");
  ASSERT_TRUE(archive.Open(P(dir.Path("outer.bin")), _false, _dword(prefix.size()), 0));
  EXPECT_EQ((Items{{u"a", "alpha"}, {u"c", "gamma"}}), Named(archive, {u"a", u"b", u"c"}));
  EXPECT_EQ(7, archive.GetVersion());
}
