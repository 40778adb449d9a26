// Importing a preloaded pack: the folder's own packs become the game's, a
// data pack the game has already is merged item by item (hash archives on
// disk), and a merge that cannot finish leaves the game's pack as it was.

#include "launcher/delivery/PreloadPack.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/common/Kernel.h"
#include "engine/platform/Md5.h"
#include "engine/platform/TestDirectory.h"
#include "engine/storage/Compression.h"
#include "engine/storage/HashArchive.h"
#include "engine/storage/StorageTestSupport.h"

using namespace Orvex;
using Orvex::Testing::Contents;
using Orvex::Testing::P;
using Orvex::Testing::TestDirectory;
using Orvex::Testing::WriteText;

namespace {

using Items = std::map<std::u16string, std::string>;

// Not a hash of the content: mA is the size and mB a fixed mark that ReadPack looks for. "old A"
// and "new A" are both 5 bytes long and so get the same digest, which means only the bytes tell
// them apart.
Digest DigestOf(const std::string& bytes) {
  Digest digest{};
  digest.mA = _dword(bytes.size());
  digest.mB = 0x5eed;
  return digest;
}

// A failed assertion here ends only this helper, not the test that called it; the test goes on and
// fails at its own checks.
void MakePack(const TestDirectory& dir, const std::string& name, const Items& items) {
  std::filesystem::create_directories(dir.Native(name).parent_path());
  HashArchive pack(nullptr, u"");
  ASSERT_TRUE(pack.Create(P(dir.Path(name)), 64));
  for (const auto& [item, bytes] : items) ASSERT_TRUE(WriteText(pack, item, bytes, DigestOf(bytes)));
}

// Items by their names as written (looked up by name, so the keys match).
Items ReadPack(const TestDirectory& dir, const std::string& name, const Items& names) {
  HashArchive pack(nullptr, u"");
  Items items;
  // A pack that does not open yields an entry no test expects, so the comparison fails and its
  // output names the reason.
  if (!pack.Open(P(dir.Path(name)), false, 0, 0)) return {{u"<unopened>", ""}};
  // Only the names are used from this map. Items in the pack under other names go unnoticed here,
  // which is why the merge test also calls ItemCount.
  for (const auto& [item, ignored] : names) {
    items[item] = Orvex::Testing::ReadItem(pack, item, true);
    _dword length = 0;
    Digest checksum{};
    // An item whose checksum no longer carries the mark gets a suffix, so a merge that copied the
    // bytes but dropped the checksum fails the same comparison as one with wrong bytes.
    if (pack.GetItemInfo(item.c_str(), length, checksum) && checksum.mB != 0x5eed) items[item] += "<checksum lost>";
  }
  return items;
}

// Counts entries without knowing their names. A pack that cannot be opened gives 0, the same as an
// empty one.
size_t ItemCount(const TestDirectory& dir, const std::string& name) {
  HashArchive pack(nullptr, u"");
  if (!pack.Open(P(dir.Path(name)), false, 0, 0)) return 0;
  return Contents(pack).size();
}

}  // namespace

TEST(PreloadPackTest, CopiesTheFolderPacksUnderTheGameName) {
  TestDirectory dir;
  dir.Put("preload/Spring/tavrine.lod", "loader");
  dir.Put("preload/Spring/Spring.oob", "objects");
  dir.Put("preload/Spring/Spring.ooc", "config");
  MakePack(dir, "preload/Spring/Spring.ood", {{u"a.txt", "A"}});
  dir.Put("game/tavrine.lod", "old loader");

  // The folder is given with a slash at its end, and its packs, which are named after it, must
  // still be found; the other tests leave the slash out.
  EXPECT_TRUE(InstallPreloadPack(P(dir.Path("preload/Spring/")), P(dir.Path("game")), u"MyGame"));

  EXPECT_EQ("loader", dir.Get("game/tavrine.lod"));
  EXPECT_EQ("objects", dir.Get("game/MyGame.oob"));
  EXPECT_EQ("config", dir.Get("game/MyGame.ooc"));
  // The game has no data pack yet, so the folder's is taken over byte for byte instead of being
  // merged.
  EXPECT_EQ(dir.Get("preload/Spring/Spring.ood"), dir.Get("game/MyGame.ood"));
  // Nothing is named after the folder text.
  EXPECT_FALSE(dir.IsFile("game/Spring.oob"));
}

// The folder holds only the config pack. Neither the absent loader nor the other absent packs make
// the import fail, and the game keeps the loader it had.
TEST(PreloadPackTest, AFolderWithoutLoaderStillImportsItsPacks) {
  TestDirectory dir;
  dir.Put("Spring/Spring.ooc", "config");
  dir.Put("game/tavrine.lod", "old loader");
  EXPECT_TRUE(InstallPreloadPack(P(dir.Path("Spring")), P(dir.Path("game")), u"MyGame"));
  EXPECT_EQ("old loader", dir.Get("game/tavrine.lod"));
  EXPECT_EQ("config", dir.Get("game/MyGame.ooc"));
}

TEST(PreloadPackTest, MergesIntoTheGamesDataPack) {
  TestDirectory dir;
  const std::string big(4000, 'z');
  CompressionOutput packed;
  ASSERT_TRUE(CompressBuffer(big.data(), _dword(big.size()), kCompressZip, packed));
  const std::string packedItem(reinterpret_cast<const char*>(packed.Data()), packed.Size());
  // Each pack has two items and they share maps/a.map, so the merged pack must hold 2 + 2 - 1 = 3.
  // The shared item takes the folder's bytes. The bytes given for maps/c.map are already
  // compressed, yet the result is expected to read back as the 4000 plain characters.
  MakePack(dir, "Spring/Spring.ood", {{u"maps/a.map", "new A"}, {u"maps/c.map", packedItem}});
  MakePack(dir, "game/MyGame.ood", {{u"maps/a.map", "old A"}, {u"maps/b.map", "kept B"}});

  EXPECT_TRUE(InstallPreloadPack(P(dir.Path("Spring")), P(dir.Path("game")), u"MyGame"));

  const Items expected = {{u"maps/a.map", "new A"}, {u"maps/b.map", "kept B"}, {u"maps/c.map", big}};
  EXPECT_EQ(expected, ReadPack(dir, "game/MyGame.ood", expected));
  // A fourth entry would mean that the shared item was added beside the old one instead of
  // replacing it.
  EXPECT_EQ(3u, ItemCount(dir, "game/MyGame.ood"));
  EXPECT_FALSE(dir.IsFile("game/MyGame.ood.merge"));
  // The merge's resource manager does not outlive it.
  EXPECT_EQ(nullptr, gKernel->GetResourceManager());
}

TEST(PreloadPackTest, AFailedMergeLeavesTheGamesPackAsItWas) {
  TestDirectory dir;
  MakePack(dir, "game/MyGame.ood", {{u"a", "kept"}});
  const std::string before = dir.Get("game/MyGame.ood");

  struct Case {
    const char* what;
    std::string source;  // "" = a hash archive
  };
  for (const Case& c : {Case{"source is no pack", "not a pack at all"}, Case{"source is cut short", "PSH"}}) {
    SCOPED_TRACE(c.what);
    dir.Put("Spring/Spring.ood", c.source);
    EXPECT_FALSE(InstallPreloadPack(P(dir.Path("Spring")), P(dir.Path("game")), u"MyGame"));
    // Compares the whole file, not just its items, so even a rewrite with equal content would be
    // noticed if it changed a byte.
    EXPECT_EQ(before, dir.Get("game/MyGame.ood"));
    EXPECT_FALSE(dir.IsFile("game/MyGame.ood.merge"));
  }

  // The game's pack itself damaged: nothing is written into it.
  MakePack(dir, "Spring/Spring.ood", {{u"a", "new"}});
  // The folder's pack is valid by now, so the failure below can come only from the game's own
  // pack.
  dir.Put("game/MyGame.ood", "damaged");
  EXPECT_FALSE(InstallPreloadPack(P(dir.Path("Spring")), P(dir.Path("game")), u"MyGame"));
  EXPECT_EQ("damaged", dir.Get("game/MyGame.ood"));
}

TEST(PreloadPackTest, AMissingFolderIsAFailure) {
  TestDirectory dir;
  EXPECT_FALSE(InstallPreloadPack(P(dir.Path("nowhere")), P(dir.Path("game")), u"MyGame"));
  // The import fails before it creates the game's directory, so a wrong folder leaves nothing
  // behind.
  EXPECT_FALSE(dir.IsDirectory("game"));
  EXPECT_FALSE(InstallPreloadPack(u"", P(dir.Path("game")), u"MyGame"));
}
