#include "engine/storage/ResourceManifest.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/common/Kernel.h"
#include "engine/common/LogCapture.h"
#include "engine/platform/DigestText.h"
#include "engine/platform/TestDirectory.h"
#include "engine/storage/Compression.h"
#include "engine/storage/ItemKey.h"
#include "engine/storage/StorageTestSupport.h"

using namespace Orvex;
using Orvex::Testing::P;
using Orvex::Testing::TestDirectory;
using Orvex::Testing::U16;

namespace {

// Entries as the manifest reports them, in order: name, length, offset, md5 text, package.
using Row = std::tuple<std::u16string, _dword, _long, std::u16string, std::u16string>;

// The vector travels through Enumerate's first user pointer, because the lambda captures nothing.
// Comparing two results also compares the order of entries.
std::vector<Row> Rows(const ResourceManifest& manifest) {
  std::vector<Row> rows;
  manifest.Enumerate(
      [](StringPtr name, _dword length, _long offset, const Digest& md5, StringPtr package, void* out, void*) {
        static_cast<std::vector<Row>*>(out)->emplace_back(name.Str(), length, offset,
                                                          Testing::Text(DigestToText(md5)), package.Str());
      },
      &rows, nullptr);
  return rows;
}

// UTF-16LE text with a byte-order mark, lines as given.
std::string Utf16(const std::u16string& text) {
  // The text is copied in the host's byte order, so this yields little-endian data on a
  // little-endian machine. Each unit takes two bytes: u"v7" becomes 2 + 4 = 6 bytes.
  return "\xFF\xFE" + std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
}

_bool LoadBytes(ResourceManifest& manifest, const std::string& bytes, bool binaryOnly = false) {
  ByteBuffer buffer;
  buffer.Attach(bytes.data(), _dword(bytes.size()), _true);
  // LoadText is given binary images as well as text by the tests below, whereas LoadBinary is
  // expected to refuse text.
  return binaryOnly ? manifest.LoadBinary(buffer) : manifest.LoadText(buffer);
}

// A binary manifest of one entry (length 5, no offset), built here from the layout.
std::string OneEntryBinary(const std::u16string& name, const std::u16string& package) {
  // The explicit length of 8 keeps the zero bytes, which would otherwise end the literal after
  // "\1". Tag and version together take 12 bytes, the prefix that the damage test also relies on.
  std::string bytes = "OOC1" + std::string("\1\0\0\0\0\0\0\0", 8);
  auto word = [&](uint32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
  word(uint32_t(name.size()));
  bytes.append(reinterpret_cast<const char*>(name.data()), name.size() * 2);
  bytes.append(16, '\0');
  word(5);
  // All bits set is the 32-bit form of -1, the value Rows shows for an entry without an offset.
  word(0xFFFFFFFFu);
  word(uint32_t(package.size()));
  bytes.append(reinterpret_cast<const char*>(package.data()), package.size() * 2);
  return bytes;
}

const Digest kMd5 = {0x44444444, 0x33333333, 0x22222222, 0x11111111};
// The text begins with the digest's last word: 0x11111111 is word 3 but supplies the first eight
// digits.
const std::u16string kMd5Text = u"11111111222222223333333344444444";

// A manifest of directories, packages, entries with and without offsets.
void Fill(ResourceManifest& manifest, int count) {
  manifest.SetBase(u"http://cdn.example/game");
  manifest.SetVersionText(u"v12");
  for (int i = 0; i < count; ++i) {
    const std::u16string dir = i % 3 == 0 ? u"" : Testing::Numbered("data\\dir", i % 5);
    const std::u16string name = (dir.empty() ? u"" : dir + u"\\") + Testing::Numbered("file", i) + u".bin";
    // Zero is a real offset, distinct from -1. Entry 0 is "file0.bin" at 0 without a package,
    // entry 1 is "data\dir1\file1.bin" at -1 in Pack1.ood, and entry 2 is "data\dir2\file2.bin" at
    // 2000 in pack2.ood.
    const _long offset = i % 2 == 0 ? _long(i * 1000) : -1;
    manifest.SetEntry(name.c_str(), _dword(100 + i), offset, Digest{_dword(i), 2, 3, 4},
                      i % 4 == 0 ? u"" : (i % 4 == 1 ? u"Pack1.ood" : u"pack2.ood"));
  }
}

}  // namespace

// A version line and an empty directory: version 7, no entries, and false.
TEST(ResourceManifest, VersionOnlyTextHasNoEntries) {
  ResourceManifest manifest;
  Testing::LogCapture log;
  // The result tells whether there are entries, not whether anything was read: the version is
  // taken although the load returns false.
  EXPECT_FALSE(LoadBytes(manifest, Utf16(u"v7|#\r\n*|[]\r\n")));
  EXPECT_EQ(u"7", Testing::Text(manifest.GetVersionText()));
  EXPECT_EQ(0u, manifest.GetEntryCount());
  EXPECT_EQ(1u, log.trace.Count(u"[RM] Load manifest(txt) costs "));
  EXPECT_FALSE(LoadBytes(manifest, "OOC1", true));  // too short for the binary form
  EXPECT_FALSE(LoadBytes(manifest, Utf16(u"a|x|1\r\n"), true));  // not the binary form
}

// Each kind of line, with "*" forms, lower-cased first fields and the total size.
TEST(ResourceManifest, TextLines) {
  ResourceManifest manifest;
  // A "[]" line sets the directory for the entries after it, and "*" returns to the root. An entry
  // is name, md5, an optional "#" offset, length and an optional package, so "#100|50" means 50
  // bytes at offset 100.
  const std::u16string text = u"HTTP://Host/Base|$\r\n"
                              u"V5|*\r\n"
                              u"Data\\Sub|[]\r\n"
                              u"A.PNG|" + kMd5Text + u"|#100|50|Pack.OOD\r\n"
                              u"b.txt|" + kMd5Text + u"|7\r\n"
                              u"*|[]\r\n"
                              u"top.bin|" + kMd5Text + u"|#10|20\r\n";
  ASSERT_TRUE(LoadBytes(manifest, Utf16(text)));
  EXPECT_EQ(u"http://host/base", Testing::Text(manifest.GetBase()));
  EXPECT_EQ(u"5", Testing::Text(manifest.GetVersionText()));
  // 150 is the end of the furthest placed entry, 100 + 50. Adding up the three lengths would give
  // 50 + 7 + 20 = 77.
  EXPECT_EQ(150u, manifest.GetTotalSize());
  // Names are lower-cased, but the package keeps the case it was written in.
  EXPECT_EQ((std::vector<Row>{{u"data\\sub\\a.png", 50, 100, kMd5Text, u"Pack.OOD"},
                              {u"data\\sub\\b.txt", 7, -1, kMd5Text, u""},
                              {u"top.bin", 20, 10, kMd5Text, u""}}),
            Rows(manifest));
  _dword length = 0;
  _long offset = 0;
  Digest md5 = kZeroDigest;
  String package;
  // Lookup ignores case, accepts either slash and resolves "..", so this reaches "data\sub\a.png".
  ASSERT_TRUE(manifest.GetEntry(u"DATA/sub/../sub/A.png", length, offset, md5, package));
  EXPECT_EQ(kMd5, md5);
  EXPECT_EQ(u"Pack.OOD", Testing::Text(package));
  // The key text made from a name finds the entry just as the name itself does.
  EXPECT_TRUE(manifest.GetLength(ItemKeyText(ItemKeyOf(u"data\\sub\\b.txt")), length));
  EXPECT_EQ(7u, length);
  EXPECT_TRUE(manifest.HasPackage(u"pack.ood"));
  EXPECT_EQ(1u, manifest.GetPackageCount());
  // Package indexes start at 0, so 1 is past the end here and gives empty text.
  EXPECT_EQ(u"", Testing::Text(manifest.GetPackage(1)));
  EXPECT_TRUE(manifest.RemoveEntry(u"top.bin"));
  EXPECT_FALSE(manifest.HasEntry(u"top.bin"));
  manifest.Clear();
  EXPECT_EQ(0u, manifest.GetEntryCount());
  EXPECT_TRUE(manifest.GetVersionText().IsEmpty());
}

// Text and binary forms written from the same manifest read back into the
// same entries; binary written from the reloaded text is the same file.
TEST(ResourceManifest, TextAndBinaryFormsAreEquivalent) {
  TestDirectory dir;
  ResourceManifest original;
  Fill(original, 500);
  ASSERT_TRUE(original.SaveText(P(dir.Path("m.txt"))));
  ASSERT_TRUE(original.SaveBinary(P(dir.Path("m.bin"))));
  // A finished save must leave no temporary file beside its target.
  EXPECT_FALSE(dir.IsFile("m.txt.tmp"));
  EXPECT_EQ("OOC1", dir.Get("m.bin").substr(0, 4));

  ResourceManifest fromText, fromBinary;
  ASSERT_TRUE(LoadBytes(fromText, dir.Get("m.txt")));
  ASSERT_TRUE(LoadBytes(fromBinary, dir.Get("m.bin"), true));
  const std::vector<Row> expected = Rows(original);
  ASSERT_EQ(500u, expected.size());
  EXPECT_EQ(expected, Rows(fromText));
  EXPECT_EQ(expected, Rows(fromBinary));
  for (const ResourceManifest* m : {&fromText, &fromBinary}) {
    // The leading "v" given to SetVersionText is not part of the version that is read back.
    EXPECT_EQ(u"12", Testing::Text(m->GetVersionText()));
    EXPECT_EQ(original.GetTotalSize(), m->GetTotalSize());
    // Entries without a package add nothing to this list. Pack1.ood comes first because entry 1 is
    // the first to name a package.
    EXPECT_EQ(2u, m->GetPackageCount());
    EXPECT_EQ(u"Pack1.ood", Testing::Text(m->GetPackage(0)));
  }
  // The base is checked on the text form only; the layout in OneEntryBinary has no field for it.
  EXPECT_EQ(u"http://cdn.example/game", Testing::Text(fromText.GetBase()));
  ASSERT_TRUE(fromText.SaveBinary(P(dir.Path("again.bin"))));
  // Comparing whole files also requires entry and package order to survive the detour through
  // text.
  EXPECT_EQ(dir.Get("m.bin"), dir.Get("again.bin"));
  ASSERT_TRUE(fromBinary.SaveText(P(dir.Path("again.txt"))));
  ResourceManifest third;
  ASSERT_TRUE(LoadBytes(third, dir.Get("again.txt")));
  EXPECT_EQ(expected, Rows(third));
}

// A binary manifest cut anywhere fails with a line and keeps what the
// manifest held.
TEST(ResourceManifest, DamagedBinaryLosesNothing) {
  TestDirectory dir;
  ResourceManifest original;
  Fill(original, 6);
  ASSERT_TRUE(original.SaveBinary(P(dir.Path("m.bin"))));
  const std::string whole = dir.Get("m.bin");
  // Cuts start at 4 so that the tag stays intact and the data is still taken for a binary
  // manifest. A cut between two entries has to fail too, so running out of data cannot stand for
  // the end of the list.
  for (size_t cut = 4; cut < whole.size(); ++cut) {
    ResourceManifest manifest;
    // This entry shows whether a failed load has touched the manifest; a loader that cleared or
    // filled it before reading to the end would change the rows below.
    manifest.SetEntry(u"kept", 1, -1, kZeroDigest, u"");
    Testing::LogCapture log;
    EXPECT_FALSE(LoadBytes(manifest, whole.substr(0, cut), true)) << cut;
    EXPECT_EQ(1u, log.error.Count(u"[RM] Manifest damaged at byte ")) << cut;
    EXPECT_EQ((std::vector<Row>{{u"kept", 1, -1, u"00000000000000000000000000000000", u""}}), Rows(manifest)) << cut;
  }
  // A name length of 0 ends the list early.
  std::string early = whole.substr(0, 12);
  // The 12 bytes kept are the tag and version, so these four zeros stand where the first name
  // length is expected.
  early.append(4, '\0');
  ResourceManifest manifest;
  manifest.SetEntry(u"kept", 1, -1, kZeroDigest, u"");
  // Unlike a cut file, this is a complete list without entries. It replaces the old content and
  // brings its version, and returns false only because nothing is in it.
  EXPECT_FALSE(LoadBytes(manifest, early, true));
  EXPECT_EQ(0u, manifest.GetEntryCount());
  EXPECT_EQ(u"12", Testing::Text(manifest.GetVersionText()));
}

// Names of more than 1023 units fail the load rather than being read short
// (which would read the rest of the name as the next fields).
TEST(ResourceManifest, OverlongNamesFailTheLoad) {
  TestDirectory dir;
  // 1024 is the shortest length over the limit. It is tried once for the entry's name and once for
  // its package, since both carry their own length.
  for (const auto& [name, package] : std::vector<std::pair<std::u16string, std::u16string>>{
           {std::u16string(1024, u'n'), u"p"}, {u"short", std::u16string(1024, u'p')}}) {
    const std::string bytes = OneEntryBinary(name, package);
    ResourceManifest manifest;
    manifest.SetEntry(u"kept", 1, -1, kZeroDigest, u"");
    Testing::LogCapture log;
    EXPECT_FALSE(LoadBytes(manifest, bytes));
    EXPECT_EQ(1u, log.error.Count(u"[RM] Manifest name too long : 1024 units"));
    EXPECT_TRUE(manifest.HasEntry(u"kept"));
    EXPECT_EQ(1u, manifest.GetEntryCount());
  }
}

// Names that leave the archive's directory, or that the text form cannot
// hold, fail either form's load with a line.
TEST(ResourceManifest, RefusedNames) {
  // A NUL inside a name or package would cut it short: the data are damaged.
  const std::pair<std::u16string, std::u16string> refused[] = {
      {u"..\\up.bin", u""}, {u"c:\\x.bin", u""},  {u"\\root.bin", u""},
      {u"a|b.bin", u""},    {u"dir\\*", u""},     {u".\\here.bin", u""},
      {std::u16string(u"a\0b.bin", 7), u""}, {u"x.bin", std::u16string(u"p\0k", 3)}, {u"x.bin", u"pack|b"}};
  for (const auto& [name, package] : refused) {
    ResourceManifest manifest;
    Testing::LogCapture log;
    EXPECT_FALSE(LoadBytes(manifest, OneEntryBinary(name, package))) << std::string(name.begin(), name.end());
    EXPECT_EQ(0u, manifest.GetEntryCount());
    EXPECT_EQ(1u, log.error.lines.size());
  }
  const std::u16string lines[] = {u"..|[]\r\nx|" + kMd5Text + u"|1\r\n", u"up/../../x|" + kMd5Text + u"|1\r\n",
                                  u"x|" + kMd5Text + u"|1|pack*\r\n", u"broken line\r\n",
                                  u"x|" + kMd5Text + u"\r\n", u"|" + kMd5Text + u"|1\r\n",
                                  u"dir/*|" + kMd5Text + u"|1\r\n", u"./n|" + kMd5Text + u"|12\r\n"};
  for (const std::u16string& line : lines) {
    ResourceManifest manifest;
    Testing::LogCapture log;
    EXPECT_FALSE(LoadBytes(manifest, Utf16(line)));
    EXPECT_EQ(0u, manifest.GetEntryCount());
    EXPECT_EQ(1u, log.error.lines.size());
  }
}

// A package field names groups split at ':' and is never a path: either
// form keeps it as written.
TEST(ResourceManifest, PackageFieldsWithGroupsAndDotsLoad) {
  for (const std::u16string package : {u"pack.ood:needed", u"pack.ood : needed:extra", u"..\\pack"}) {
    const std::string name(package.begin(), package.end());
    for (const std::string& bytes :
         {Utf16(u"x.bin|" + kMd5Text + u"|#0|1|" + package + u"\r\n"), OneEntryBinary(u"x.bin", package)}) {
      ResourceManifest manifest;
      Testing::LogCapture log;
      EXPECT_TRUE(LoadBytes(manifest, bytes)) << name;
      String stored;
      _dword length = 0;
      _long offset = -1;
      Digest md5;
      EXPECT_TRUE(manifest.GetEntry(u"x.bin", length, offset, md5, stored)) << name;
      EXPECT_EQ(std::u16string(stored.Str()), package);
      EXPECT_EQ(0u, log.error.lines.size()) << name;
    }
  }
}

// Without a resource manager, Load reads the file itself, compressed or not.
TEST(ResourceManifest, LoadReadsThroughTheFileWithoutAManager) {
  // With a manager present, Load could take another route and the test would not reach the file
  // reading it is meant for.
  ASSERT_EQ(nullptr, gKernel->GetResourceManager());
  TestDirectory dir;
  const std::string text = Utf16(u"v3|#\r\n*|[]\r\nx.bin|" + kMd5Text + u"|9\r\n");
  CompressionOutput packed;
  ASSERT_TRUE(CompressBuffer(text.data(), _dword(text.size()), kCompressZip, packed));
  dir.Put("packed.txt", std::string(reinterpret_cast<const char*>(packed.Data()), packed.Size()));
  dir.Put("plain.txt", text);
  for (const char* file : {"packed.txt", "plain.txt"}) {
    ResourceManifest manifest;
    ASSERT_TRUE(manifest.Load(P(dir.Path(file)))) << file;
    EXPECT_TRUE(manifest.HasEntry(u"x.bin"));
    EXPECT_EQ(u"3", Testing::Text(manifest.GetVersionText()));
  }
  ResourceManifest manifest;
  EXPECT_FALSE(manifest.Load(P(dir.Path("missing.txt"))));
}

// The first manifest holds the kernel's resource index while it lives.
TEST(ResourceManifest, KernelResourceIndex) {
  // Holds only if every manifest from earlier tests is gone, since a living one would still occupy
  // the index.
  ASSERT_EQ(nullptr, gKernel->GetResourceIndex());
  {
    ResourceManifest first;
    EXPECT_EQ(&first, gKernel->GetResourceIndex());
    {
      // A later manifest neither takes the index over nor clears it when it is destroyed at the
      // end of this block.
      ResourceManifest second;
      EXPECT_EQ(&first, gKernel->GetResourceIndex());
    }
    EXPECT_EQ(&first, gKernel->GetResourceIndex());
  }
  EXPECT_EQ(nullptr, gKernel->GetResourceIndex());
  IResourceManifest* made = new ResourceManifest();
  made->SetVersionText(u"v9");
  EXPECT_EQ(u"9", Testing::Text(made->GetVersionText()));
  // Through the interface a manifest is ended with Destroy instead of delete, and that must give
  // up the index as well.
  made->Destroy();
  EXPECT_EQ(nullptr, gKernel->GetResourceIndex());
}
