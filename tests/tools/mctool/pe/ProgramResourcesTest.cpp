// The resource writer behind mctool brand, on small programs built with the
// MinGW compilers: what it reads back is what it wrote, the rest of the
// image stays byte for byte, and malformed programs are refused.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/ImageChecksum.h"
#include "tools/mctool/pe/ImageBytes.h"
#include "tools/mctool/pe/ProgramBranding.h"
#include "tools/mctool/pe/ProgramImage.h"
#include "tools/mctool/pe/ResourceTree.h"

using namespace Orvex;

namespace {

// Keys are either names or numbers, as in the PE format itself. Type 3 is Windows' icon image type
// and 14 its icon group type; a group holds only a directory whose entries point to images of type
// 3 by id, so a test has to follow both.
const ResourceKey kOrvex = ResourceKey::Named(u"ORVEXRES");
const ResourceKey kIcon = ResourceKey::Id(3);
const ResourceKey kGroup = ResourceKey::Id(14);

// A file that can't be opened and a build without ORVEX_PE_FIXTURES give the same result, an empty
// string, which NEED_FIXTURES takes as the sign to skip.
std::string Fixture(const std::string& name) {
#ifdef ORVEX_PE_FIXTURES
  // Binary mode matters: newline translation on Windows would drop bytes, and every header offset
  // used below would miss its field.
  std::ifstream in(std::string(ORVEX_PE_FIXTURES) + "/" + name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
#else
  return std::string();
#endif
}

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave only the helper and the test would carry on. Only program64.exe is probed; if
// another fixture is missing while that one exists, the test that needs it fails instead of being
// skipped.
#define NEED_FIXTURES()                                                            \
  do {                                                                             \
    if (Fixture("program64.exe").empty()) GTEST_SKIP() << "no MinGW-built programs"; \
  } while (0)

// A program parsed in two steps, with the outcome kept beside the result. The && stops after a
// failed image, so the tree is never read from headers that were refused, and error holds the
// reason of the step that failed. Check ok before using image or tree.
struct Read {
  ProgramImage image;
  ResourceTree tree;
  std::string error;
  bool ok = false;
  explicit Read(std::string bytes) { ok = image.Read(std::move(bytes), error) && tree.Read(image, error); }
};

// Writes the tree into a copy of the image; the copy read back.
std::string Rewrite(const ProgramImage& image, const ResourceTree& tree) {
  // The tree is built for the address it will be loaded at, because resource data entries hold
  // image-relative addresses and not offsets within the section; both calls must therefore concern
  // the same image. EXPECT is used since ASSERT can't leave a function that returns a value.
  std::string copy, error;
  EXPECT_TRUE(image.WithResources(tree.Build(image.NewResourceAddress()), copy, error)) << error;
  return copy;
}

bool ChecksumHolds(const std::string& bytes) {
  return ImageChecksumHolds(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()));
}

// Builds an .ico file from pairs of edge length and image bytes: a 6-byte header (reserved 0, type
// 1, count), one 16-byte entry per image, then all the image data in the same order.
std::string Ico(const std::vector<std::pair<int, std::string>>& images) {
  std::string ico;
  AppendImageField(ico, 2, 0);
  AppendImageField(ico, 2, 1);
  AppendImageField(ico, 2, uint32_t(images.size()));
  // Image data starts behind the whole directory. With three images of 900, 300 and 1 bytes the
  // offsets are 6 + 48 = 54, then 954, then 1254.
  uint32_t at = 6 + 16 * uint32_t(images.size());
  for (const auto& image : images) {
    // The first eight bytes of an entry: width, height, colour count, a reserved byte, then two
    // little-endian 16-bit values, 1 plane and 32 bits per pixel. The edge length has to fit in
    // one byte.
    ico += std::string{char(image.first), char(image.first), 0, 0, 1, 0, 32, 0};
    AppendImageField(ico, 4, uint32_t(image.second.size()));
    AppendImageField(ico, 4, at);
    at += uint32_t(image.second.size());
  }
  for (const auto& image : images) ico += image.second;
  return ico;
}

}  // namespace

// Reading, writing and reading again gives the same resources; every other
// section keeps its place and bytes, the symbol table is carried along and
// the checksum holds.
TEST(ProgramResources, RoundTripKeepsResourcesAndEveryOtherSection) {
  NEED_FIXTURES();
  struct Case {
    const char* program;
    // Decides what the writer is expected to do: resources in the last section are replaced there,
    // otherwise a new section is appended and the old ones all stay.
    bool resourcesLast;
    bool plus;
  };
  // Both header formats and both placements are covered. program64-bare.exe has no resources at
  // all, so it too gains a section.
  for (const Case& c : {Case{"program32.exe", false, false}, Case{"program64.exe", false, true},
                        Case{"program64-last.exe", true, true}, Case{"program64-bare.exe", false, true}}) {
    SCOPED_TRACE(c.program);
    Read before(Fixture(c.program));
    ASSERT_TRUE(before.ok) << before.error;
    EXPECT_EQ(before.image.IsPe32Plus(), c.plus);
    const std::string copy = Rewrite(before.image, before.tree);
    Read after(copy);
    ASSERT_TRUE(after.ok) << after.error;
    // The trees are compared, not the resource bytes, since a moved section holds different
    // addresses for the same content.
    EXPECT_TRUE(after.tree == before.tree);
    EXPECT_TRUE(ChecksumHolds(copy));

    const auto& old = before.image.Sections();
    const auto& now = after.image.Sections();
    ASSERT_EQ(now.size(), old.size() + (c.resourcesLast ? 0 : 1));
    EXPECT_EQ(now.back().mName, ".rsrc");
    EXPECT_EQ(after.image.ResourceAddress(), now.back().mAddress);
    // Every section but a replaced one: same place, same bytes.
    const size_t kept = c.resourcesLast ? old.size() - 1 : old.size();
    for (size_t i = 0; i < kept; ++i) {
      EXPECT_EQ(now[i].mAddress, old[i].mAddress) << old[i].mName;
      EXPECT_EQ(now[i].mRawPointer, old[i].mRawPointer) << old[i].mName;
      // The compare covers the sizes as well: ranges of different length never compare equal, so a
      // changed raw size fails here too.
      EXPECT_EQ(copy.compare(now[i].mRawPointer, now[i].mRawSize, before.image.Bytes(), old[i].mRawPointer,
                             old[i].mRawSize),
                0)
          << old[i].mName << " changed";
    }
    // The image size covers the new section.
    const size_t optional = ImageField(copy, 0x3C, 4) + 24;
    // Offset 56 of the optional header is the image size in both PE32 and PE32+, so one check
    // serves all four programs. It may exceed the end of the last section because it is rounded up
    // to the section alignment.
    EXPECT_GE(ImageField(copy, optional + 56, 4), now.back().mAddress + now.back().mVirtualSize);
    // The symbol table follows the sections, whole.
    const size_t fileHeader = ImageField(copy, 0x3C, 4) + 4;
    // The symbol table pointer is 8 bytes into the file header; 0 means the program has none. It
    // is a file offset, so it has to be updated when the sections before it grow.
    const uint32_t oldSymbols = ImageField(before.image.Bytes(), fileHeader + 8, 4);
    const uint32_t newSymbols = ImageField(copy, fileHeader + 8, 4);
    if (oldSymbols != 0) {
      EXPECT_EQ(newSymbols, now.back().mRawPointer + now.back().mRawSize);
      // Both substrings run to the end of the file, so the string table behind the symbols is
      // compared along with them.
      EXPECT_EQ(copy.substr(newSymbols), before.image.Bytes().substr(oldSymbols));
    } else {
      EXPECT_EQ(copy.size(), size_t(now.back().mRawPointer) + now.back().mRawSize);
    }
    // A copy of the copy replaces its resource section in place.
    const std::string again = Rewrite(after.image, after.tree);
    // The first copy already has its resources last, so the second pass must not add a section,
    // whatever the original looked like.
    EXPECT_EQ(Read(again).image.Sections().size(), now.size());
    // Writing an unchanged tree a second time reaches a fixed point, byte for byte. Anything that
    // varied between runs, such as padding or the order of entries, would show up here.
    EXPECT_EQ(again, copy);
  }
}

// Resources that end the program are replaced in place only when no other
// section's data reaches into them; otherwise they move to a new section.
TEST(ProgramResources, ResourcesOverlappedByOtherDataAreNotOverwritten) {
  NEED_FIXTURES();
  std::string program = Fixture("program64-last.exe");
  Read plain(program);
  ASSERT_TRUE(plain.ok) << plain.error;
  const auto& sections = plain.image.Sections();
  // The section table starts behind the optional header, whose size is the 16-bit field 20 bytes
  // after the PE signature: signature offset + 24 + that size.
  const size_t table = ImageField(program, 0x3C, 4) + 24 + ImageField(program, ImageField(program, 0x3C, 4) + 20, 2);
  // The .data section's file data is made to run into the resources.
  ASSERT_EQ(sections[1].mName, ".data");
  // The new raw size makes .data end 0x200 bytes after the start of the resource section's file
  // data. If the two began at 0x1000 and 0x1400, for example, it would be 0x600.
  const uint32_t grown = sections.back().mRawPointer + 0x200 - sections[1].mRawPointer;
  // Section headers are 40 bytes each, so table + 40 is the second one, checked above to be .data,
  // and 16 is its raw size field.
  SetImageField(program, table + 40 + 16, 4, grown);
  Read overlapped(program);
  // The overlap alone doesn't make the program malformed; the reader accepts it and the decision
  // is left to the writer.
  ASSERT_TRUE(overlapped.ok) << overlapped.error;
  const std::string copy = Rewrite(overlapped.image, overlapped.tree);
  Read after(copy);
  ASSERT_TRUE(after.ok) << after.error;
  EXPECT_EQ(after.image.Sections().size(), sections.size() + 1);
  // This range includes the first 0x200 bytes of the old resources, exactly what replacing them in
  // place would have overwritten.
  EXPECT_EQ(copy.compare(sections[1].mRawPointer, grown, program, sections[1].mRawPointer, grown), 0);
  EXPECT_TRUE(after.tree == overlapped.tree);
}

// Replaced resources, new names, new types (named and numbered) and a
// removed one: the copy holds exactly the edited tree, other languages of
// the same name stay.
TEST(ProgramResources, EditsReadBackExactly) {
  NEED_FIXTURES();
  for (const char* program : {"program32.exe", "program64-last.exe", "program64-bare.exe"}) {
    SCOPED_TRACE(program);
    Read before(Fixture(program));
    ASSERT_TRUE(before.ok) << before.error;
    // The edits go into a copy, since before.tree is needed again below to tell which programs had
    // a BLOB.
    ResourceTree edited = before.tree;
    edited.Put(kOrvex, ResourceKey::Named(u"LOGO.PNG"), 0, std::string(5000, 'L'));
    // The format keeps named entries sorted. This name comes before the existing ones starting
    // with L, and the next one differs from LOGO.PNG only by being longer, so both the comparison
    // and its tie by length are exercised.
    edited.Put(kOrvex, ResourceKey::Named(u"A.PNG"), 0, "first by name");
    edited.Put(kOrvex, ResourceKey::Named(u"LOGO.PNGX"), 0, "longer name after its prefix");
    // A single NUL byte and, below, an empty resource: sizes have to come from the stored length,
    // not from text, and a length of 0 is a resource and not an absent one.
    edited.Put(ResourceKey::Named(u"NEWTYPE"), ResourceKey::Named(u"X"), 1033, std::string(1, '\0'));
    edited.Put(ResourceKey::Id(10), ResourceKey::Id(5), 0, "");
    edited.Remove(kOrvex, ResourceKey::Named(u"ABOUT.TXT"), 0);
    Read after(Rewrite(before.image, edited));
    ASSERT_TRUE(after.ok) << after.error;
    EXPECT_TRUE(after.tree == edited);
    ASSERT_NE(after.tree.Find(kOrvex, ResourceKey::Named(u"LOGO.PNG"), 0), nullptr);
    EXPECT_EQ(after.tree.Find(kOrvex, ResourceKey::Named(u"LOGO.PNG"), 0)->mBytes, std::string(5000, 'L'));
    // Without a language, Find returns all languages of the name, and null once none is left;
    // removing the only one therefore has to remove the name as well.
    EXPECT_EQ(after.tree.Find(kOrvex, ResourceKey::Named(u"ABOUT.TXT")), nullptr);
    // The program without resources has no BLOB, so the check is made only where there was one.
    // Its two languages, 0x0409 and 0x0407, must both survive edits made to other names of type
    // 10.
    if (before.tree.Find(ResourceKey::Id(10), ResourceKey::Named(u"BLOB")) != nullptr) {
      EXPECT_EQ(after.tree.Find(ResourceKey::Id(10), ResourceKey::Named(u"BLOB"))->size(), 2u);
    }
  }
}

// The fixtures carry what their resource script says, so the reader is
// checked against an independent source too.
TEST(ProgramResources, ReadsWhatTheResourceCompilerWrote) {
  NEED_FIXTURES();
  Read program(Fixture("program32.exe"));
  ASSERT_TRUE(program.ok) << program.error;
  const ResourceData* notes = program.tree.Find(kOrvex, ResourceKey::Named(u"ABOUT.TXT"), 0);
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(notes->mBytes, "about the fixture\r\n");
  const ResourceKey blob = ResourceKey::Named(u"BLOB");
  // The same name exists in two languages with texts of different length, so a reader that ignored
  // the language or mixed up the sizes would fail on one of them.
  ASSERT_NE(program.tree.Find(ResourceKey::Id(10), blob, 0x0409), nullptr);
  EXPECT_EQ(program.tree.Find(ResourceKey::Id(10), blob, 0x0409)->mBytes, "blob in English");
  EXPECT_EQ(program.tree.Find(ResourceKey::Id(10), blob, 0x0407)->mBytes, "blob auf Deutsch!");
  EXPECT_EQ(program.tree.Find(ResourceKey::Id(10), ResourceKey::Id(7), 0)->mBytes, std::string("seven") + "seven" +
                                                                                        "seven" + "seven" + "seven" +
                                                                                        "seven" + "seven" + "seven" +
                                                                                        "seven");
  EXPECT_NE(program.tree.Find(kGroup, ResourceKey::Id(101), 0), nullptr);
  // Having no resource section content is not an error: the tree is simply empty.
  EXPECT_TRUE(Read(Fixture("program64-bare.exe")).tree.All().empty());
}

// Branding: named resources in the neutral language, the icon group 101
// with the new images under the old ids first, unused old images gone.
TEST(ProgramResources, BrandingPutsResourcesAndReplacesTheIconGroup) {
  NEED_FIXTURES();
  const std::string program = Fixture("program32.exe");
  const Read before(program);
  const std::vector<uint16_t> oldIds = {1, 2};
  struct Case {
    std::vector<std::pair<int, std::string>> images;
    std::vector<uint16_t> ids;
  };
  // The icon group once grows to three images and once shrinks to one. In the second case only id
  // 1 may remain, so an image of the old group that is no longer referenced has to be removed. The
  // lengths all differ, which makes swapped images visible.
  for (const Case& c : {Case{{{48, std::string(900, 'a')}, {24, std::string(300, 'b')}, {8, "c"}}, {1, 2, 3}},
                        Case{{{64, std::string(2000, 'z')}}, {1}}}) {
    SCOPED_TRACE(c.images.size());
    BrandContents contents;
    contents.mResources = {{u"LOGO.PNG", "new logo"}, {u"LAUNCHER.LUA", "print('branded')"}};
    contents.mIcon = Ico(c.images);
    BrandedProgram branded;
    std::string error;
    ASSERT_TRUE(BrandProgramImage(program, contents, branded, error)) << error;
    EXPECT_FALSE(branded.mSignatureDropped);
    EXPECT_TRUE(ChecksumHolds(branded.mBytes));
    Read after(branded.mBytes);
    ASSERT_TRUE(after.ok) << after.error;
    // Exactly one language is left: the new logo replaced the neutral entry and did not end up
    // beside an older one.
    EXPECT_EQ(after.tree.Find(kOrvex, ResourceKey::Named(u"LOGO.PNG"))->size(), 1u);
    EXPECT_EQ(after.tree.Find(kOrvex, ResourceKey::Named(u"LOGO.PNG"), 0)->mBytes, "new logo");
    EXPECT_EQ(after.tree.Find(kOrvex, ResourceKey::Named(u"LAUNCHER.LUA"), 0)->mBytes, "print('branded')");
    EXPECT_TRUE(*after.tree.Find(kOrvex, ResourceKey::Named(u"ABOUT.TXT")) ==
                *before.tree.Find(kOrvex, ResourceKey::Named(u"ABOUT.TXT")));
    const ResourceData* group = after.tree.Find(kGroup, ResourceKey::Id(101), 0);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(ImageField(group->mBytes, 4, 2), c.images.size());
    std::vector<uint16_t> icons;
    // Collects every icon in the program, not just those the group names, so a leftover image
    // shows up as an additional id.
    for (const auto& name : after.tree.All().at(kIcon)) icons.push_back(name.first.mId);
    EXPECT_EQ(icons, c.ids);
    for (size_t i = 0; i < c.images.size(); ++i) {
      // Group entries are 14 bytes, not the 16 of an .ico file: the 4-byte file offset at the end
      // gives way to a 2-byte icon id. The third entry, for instance, starts at 6 + 28 = 34.
      const size_t entry = 6 + 14 * i;
      EXPECT_EQ(uint8_t(group->mBytes[entry]), c.images[i].first);
      EXPECT_EQ(ImageField(group->mBytes, entry + 8, 4), c.images[i].second.size());
      // Follows the id stored in the entry to the image itself, so the order in the group, the ids
      // and the image bytes are checked as one chain.
      EXPECT_EQ(after.tree.Find(kIcon, ResourceKey::Id(uint16_t(ImageField(group->mBytes, entry + 12, 2))), 0)->mBytes,
                c.images[i].second);
    }
  }
}

// A signed program's copy carries no certificate table: its bytes changed,
// so the signature would not hold; mctool says so.
TEST(ProgramResources, CertificateTableIsDropped) {
  NEED_FIXTURES();
  const std::string program = Fixture("program64-signed.exe");
  Read signedProgram(program);
  ASSERT_TRUE(signedProgram.ok) << signedProgram.error;
  // Guards the fixture: without a certificate to begin with, the checks below would prove nothing.
  ASSERT_TRUE(signedProgram.image.HasCertificate());
  BrandContents contents;
  contents.mResources = {{u"TRUST.INI", "[trust]\r\n"}};
  BrandedProgram branded;
  std::string error;
  ASSERT_TRUE(BrandProgramImage(program, contents, branded, error)) << error;
  EXPECT_TRUE(branded.mSignatureDropped);
  Read after(branded.mBytes);
  ASSERT_TRUE(after.ok) << after.error;
  EXPECT_FALSE(after.image.HasCertificate());
  const auto& last = after.image.Sections().back();
  // Certificates lie behind the sections in the file, so a file that ends with its last section
  // can't contain any.
  EXPECT_EQ(branded.mBytes.size(), size_t(last.mRawPointer) + last.mRawSize) << "certificate bytes are left over";
  EXPECT_TRUE(ChecksumHolds(branded.mBytes));
  EXPECT_EQ(after.tree.Find(kOrvex, ResourceKey::Named(u"TRUST.INI"), 0)->mBytes, "[trust]\r\n");
}

// Programs that are cut short, point outside themselves or loop are refused
// with the reason, never read past their bytes (the sanitizers watch).
TEST(ProgramResources, MalformedProgramsAreRefused) {
  NEED_FIXTURES();
  const std::string good = Fixture("program64-last.exe");
  Read parsed(good);
  ASSERT_TRUE(parsed.ok) << parsed.error;
  const size_t pe = ImageField(good, 0x3C, 4);
  // In PE32+ the data directories begin 112 bytes into the optional header, so these offsets fit
  // only a 64-bit program. Each directory takes 8 bytes, an address and then a size.
  const size_t directories = pe + 24 + 112;
  size_t rsrc = 0;
  ASSERT_TRUE(parsed.image.FileOffset(parsed.image.ResourceAddress(), 16, rsrc));
  const size_t firstEntry = rsrc + 16;  // the root's first entry: a type
  // The tree has three levels: type, name, language. Each table has a 16-byte header followed by
  // 8-byte entries, a key and an offset from the start of the resources. The high bit of the
  // offset marks another table and is masked off here; at the language level it is clear and the
  // offset leads to a data entry.
  const uint32_t typeTable = ImageField(good, firstEntry + 4, 4) & 0x7FFFFFFF;
  const uint32_t nameTable = ImageField(good, rsrc + typeTable + 16 + 4, 4) & 0x7FFFFFFF;
  const uint32_t dataEntry = ImageField(good, rsrc + nameTable + 16 + 4, 4);
  // Each call patches one 32-bit field in a fresh copy of the good program, so a case has a single
  // defect and its reason is unambiguous.
  const auto with = [&](size_t offset, uint32_t value) {
    std::string bytes = good;
    SetImageField(bytes, offset, 4, value);
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  // How the offsets are made up: 240 is the size of a PE32+ optional header with 16 directories
  // (112 + 16 * 8), and 20 more bytes cut the first section header in half. Directory 2 holds the
  // resources (address at +16, size at +20) and directory 4 the certificates (size at +36). A
  // directory count of 2 ends the list just before the resources. 0x80000000 as a language entry
  // means a table at offset 0, the root again.
  const Case cases[] = {
      {"empty", std::string(), "no Windows program"},
      {"text", std::string(4096, 'x'), "no Windows program"},
      {"MZ only", good.substr(0, 0x40), "no PE header"},
      {"headers cut", good.substr(0, pe + 60), "optional header is cut short"},
      {"section table cut", good.substr(0, pe + 24 + 240 + 20), "section table is cut short"},
      {"sections cut", good.substr(0, good.size() - 700), "outside the file"},
      {"PE pointer outside", with(0x3C, 0x7FFFFFF0), "no PE header"},
      {"unknown magic", with(pe + 24, 0x0107), "unknown optional header"},
      {"section beyond the addresses", with(pe + 24 + 240 + 12, 0xFFFFF000), "beyond the image's addresses"},
      {"directory count", with(pe + 24 + 108, 2), "no resource directory"},
      {"resources outside sections", with(directories + 16, 0x7FFF0000), "outside the program's sections"},
      {"resource size too big", with(directories + 20, 0x7FFF0000), "outside the program's sections"},
      {"type table outside", with(firstEntry + 4, 0x80000000u | 0x7FFFF0), "malformed"},
      {"loop to the root", with(rsrc + nameTable + 16 + 4, 0x80000000u), "malformed"},
      {"name outside", with(firstEntry, 0x80000000u | 0x7FFFF0), "malformed"},
      {"data outside", with(rsrc + dataEntry, 0x7FFFF000), "malformed"},
      {"data size too big", with(rsrc + dataEntry + 4, 0xFFFFFFF0), "malformed"},
      {"entry count too big", with(rsrc + 12, 0xFFFFFFFF), "malformed"},
      {"unknown data behind the sections", good + "installer payload", "behind its sections"},
      {"certificate outside", with(directories + 36, 0x10), "certificate table"},
      {"symbols outside", with(pe + 12, uint32_t(good.size() - 2)), "symbol table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BrandContents contents;
    contents.mResources = {{u"LOGO.PNG", "logo"}};
    BrandedProgram branded;
    std::string error;
    EXPECT_FALSE(BrandProgramImage(c.bytes, contents, branded, error));
    // The reason only has to occur in the message, which leaves room for details around it.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // A program whose headers have no room for another section header (the
  // resources are not last there) is refused, not overwritten.
  std::string crowded = Fixture("program64.exe");
  const size_t table = ImageField(crowded, 0x3C, 4) + 24 + ImageField(crowded, ImageField(crowded, 0x3C, 4) + 20, 2);
  // The section count is 6 bytes after the PE signature, so this is the last byte of the 40-byte
  // slot behind the final section header. One nonzero byte there is enough to mark the slot as
  // taken.
  crowded[table + 40 * ImageField(crowded, ImageField(crowded, 0x3C, 4) + 6, 2) + 39] = 1;
  {
    BrandContents contents;
    contents.mResources = {{u"LOGO.PNG", "logo"}};
    BrandedProgram branded;
    std::string error;
    EXPECT_FALSE(BrandProgramImage(crowded, contents, branded, error));
    EXPECT_NE(error.find("no room for another section"), std::string::npos) << error;
  }
  // A bad icon is refused as such.
  BrandContents contents;
  // The length is given because the data starts with NUL bytes, where a plain C string would end
  // at once. The third byte puts type 2 where an icon file has 1.
  contents.mIcon = std::string("\x00\x00\x02\x00 not an icon", 17);
  BrandedProgram branded;
  std::string error;
  EXPECT_FALSE(BrandProgramImage(good, contents, branded, error));
  EXPECT_NE(error.find("no icon"), std::string::npos) << error;
}
