#include "engine/storage/ResourceManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/common/Kernel.h"
#include "engine/common/LogCapture.h"
#include "engine/platform/TestDirectory.h"
#include "engine/platform/WorkingDirectory.h"
#include "engine/storage/Compression.h"
#include "engine/storage/HashArchive.h"
#include "engine/storage/MemArchive.h"
#include "engine/storage/MemStream.h"
#include "engine/storage/ResourceCache.h"
#include "engine/storage/StorageTestSupport.h"

using namespace Orvex;
using Orvex::Testing::Bytes;
using Orvex::Testing::HeldStream;
using Orvex::Testing::P;
using Orvex::Testing::TestDirectory;
using Orvex::Testing::Text;
using Orvex::Testing::WriteText;

namespace {

// A manager for one test, destroyed at its end.
struct Manager {
  ResourceManager* m = new ResourceManager();
  ~Manager() {
    if (m != nullptr) m->Destroy();
  }
  ResourceManager* operator->() const { return m; }
};

std::string Load(IResourceManager* manager, const std::u16string& name, bool decompress = true) {
  NamedByteBuffer buffer;
  return manager->LoadResource(name.c_str(), buffer, decompress) ? Bytes(buffer) : "<failed>";
}

// Which archive answers: each holds "x.txt" (and "x.info") naming itself.
IDataArchive* Named(IResourceManager* manager, const std::u16string& mount, const std::u16string& extension,
                    const std::string& label) {
  IDataArchive* archive = manager->CreateMemoryArchive(mount.c_str(), extension.c_str());
  WriteText(*archive, extension.empty() ? u"x.txt" : u"x", label);
  return archive;
}

// An empty hash archive file, to be opened read-only.
bool MakeEmptyHashArchive(const TestDirectory& dir, const std::string& name) {
  HashArchive made(nullptr, u"");
  return made.Create(P(dir.Path(name)), 64);
}

class LoadsNothing : public IResourceObject {
 public:
  void SetResourceName(StringPtr name) override { mName = Text(String(name)); }
  _bool LoadFromStream(IDataStream* stream, _dword) override { return stream->GetLength() > 1000; }
  std::u16string mName;
};

// An object that loads another resource while loading itself.
class LoadsNested : public IResourceObject {
 public:
  explicit LoadsNested(IResourceManager* manager) : mManager(manager) {}
  void SetResourceName(StringPtr) override {}
  _bool LoadFromStream(IDataStream*, _dword) override {
    NamedByteBuffer inner;
    return mManager->LoadResource(u"missing\\inner.bin", inner, _true);
  }
  IResourceManager* mManager;
};

}  // namespace

// The manager is the kernel's while it lives; get-or-create makes one once.
TEST(ResourceManager, KernelSlotAndCreation) {
  ASSERT_EQ(nullptr, gKernel->GetResourceManager());
  Testing::LogCapture log;
  IResourceManager* made = GetOrCreateResourceManager();
  EXPECT_EQ(made, gKernel->GetResourceManager());
  EXPECT_EQ(made, GetOrCreateResourceManager());
  EXPECT_EQ(1u, log.trace.Count(u"[KL] ResourceManager Created"));
  made->Destroy();
  EXPECT_EQ(nullptr, gKernel->GetResourceManager());
  EXPECT_EQ(1u, log.trace.Count(u"[RD] Congratulations! No data stream leaks!"));
}

// A stream not released is named in the leak report, and can still be
// released once the manager is gone.
TEST(ResourceManager, LeakReportNamesTheStream) {
  IDataStream* kept = new MemStream(nullptr, u"before", nullptr, 0, kZeroDigest);  // made before: not counted
  auto* manager = new ResourceManager();
  IDataArchive* archive = manager->CreateMemoryArchive(u"mem", u"");
  WriteText(*archive, u"skin/leaked.png", "bytes");
  IDataStream* leaked = manager->OpenResource(u"skin/leaked.png");
  ASSERT_NE(nullptr, leaked);
  IDataStream* released = manager->OpenResource(u"skin/leaked.png");
  EXPECT_TRUE(manager->Release(released));
  EXPECT_EQ(nullptr, released);
  Testing::LogCapture log;
  manager->Destroy();
  const std::u16string rule(76, u'-');
  ASSERT_EQ(4u, log.error.lines.size());
  EXPECT_EQ(rule, log.error.lines[0]);
  EXPECT_EQ(u"[RD] Caution! DataStream leaks : 1", log.error.lines[1]);
  EXPECT_EQ(u"[RD] Leaked data stream : mem\\skin\\leaked.png", log.error.lines[2]);
  EXPECT_EQ(rule, log.error.lines[3]);
  char out[5];
  EXPECT_TRUE(leaked->Read(out, 5, 0));  // its own copy of the bytes, no lock left
  EXPECT_TRUE(ReleaseStream(leaked));
  EXPECT_TRUE(ReleaseStream(kept));
}

// With no archive mounted, relative and absolute names are plain files.
TEST(ResourceManager, PlainFilesWithoutArchives) {
  TestDirectory dir;
  dir.Put("sub/file.txt", "plain file");
  const String previous = EnterDirectory(P(dir.Path()));
  Manager manager;
  EXPECT_TRUE(manager->HasResource(u"sub/file.txt"));
  EXPECT_EQ("plain file", Load(manager.m, u"sub\\file.txt"));
  EXPECT_EQ("plain file", Load(manager.m, dir.Path("sub/file.txt")));
  EXPECT_FALSE(manager->HasResource(u"sub/none.txt"));
  EXPECT_TRUE(manager->CopyResource(u"sub/file.txt", u"copy.txt"));
  EXPECT_TRUE(manager->CompareResources(u"sub/file.txt", u"copy.txt"));
  EXPECT_TRUE(manager->MoveResource(u"copy.txt", u"moved.txt"));
  EXPECT_FALSE(dir.IsFile("copy.txt"));
  EXPECT_EQ("plain file", dir.Get("moved.txt"));
  EXPECT_TRUE(manager->WriteResource(u"new/w.bin", "w", 1, kZeroDigest));
  EXPECT_EQ("w", dir.Get("new/w.bin"));
  EXPECT_TRUE(manager->RemoveResource(u"new/w.bin"));
  EXPECT_FALSE(dir.IsFile("new/w.bin"));
  ChangeDirectory(previous);
}

// Only a hash archive mounted: names it lacks are still read from disk;
// once a disk archive is mounted they are not.
TEST(ResourceManager, DiskFallbackEndsWithADiskArchive) {
  TestDirectory dir;
  dir.Put("loose.txt", "on disk");
  Manager manager;
  ASSERT_NE(nullptr, manager->CreateHashArchive(u"pack", P(dir.Path("a.pak")), 64));
  const std::u16string loose = dir.Path("loose.txt");
  EXPECT_TRUE(manager->HasResource(loose.c_str()));  // absolute: straight to the file
  EXPECT_EQ("on disk", Load(manager.m, loose));
  const String previous = EnterDirectory(P(dir.Path()));
  EXPECT_TRUE(manager->HasResource(u"loose.txt"));
  ASSERT_NE(nullptr, manager->CreateDiskArchive(u"", P(dir.Path("disk"))));
  EXPECT_FALSE(manager->HasResource(u"loose.txt"));
  ChangeDirectory(previous);
}

// Extension archives in mount order, then named archives last mounted
// first, then unnamed ones; "info" names stop at the first info archive.
TEST(ResourceManager, LookupOrderAcrossArchives) {
  Manager manager;
  Named(manager.m, u"", u"", "unnamed");
  Named(manager.m, u"first", u"", "first named");
  Named(manager.m, u"second", u"", "second named");
  Named(manager.m, u"", u"png", "png one");
  Named(manager.m, u"", u"PNG", "png two");
  EXPECT_EQ("second named", Load(manager.m, u"x.txt"));
  EXPECT_EQ("png one", Load(manager.m, u"x.png"));
  EXPECT_EQ("png one", Load(manager.m, u"X.Png"));
  IDataArchive* second = manager->GetArchive(2);
  manager->UnmountArchive(second);
  EXPECT_EQ(nullptr, second);
  EXPECT_EQ("first named", Load(manager.m, u"x.txt"));
  EXPECT_EQ(manager->GetArchive(2), manager->FindArchive(u"Png"));
  EXPECT_EQ(nullptr, manager->FindArchive(u""));
  EXPECT_EQ(nullptr, manager->GetArchive(9));

  // "info": the first info archive decides, even without the item.
  IDataArchive* info = manager->CreateMemoryArchive(u"", u"info");
  WriteText(*manager->GetArchive(0), u"y.info", "in unnamed");
  EXPECT_FALSE(manager->HasResource(u"y.info"));
  IDataArchive* other = manager->CreateMemoryArchive(u"", u"info");
  WriteText(*other, u"y", "in the second info archive");
  EXPECT_FALSE(manager->HasResource(u"y.info"));
  manager->UnmountArchive(info);
  manager->UnmountArchive(other);
  EXPECT_EQ("in unnamed", Load(manager.m, u"y.info"));
}

// Writes go to the first archive the lookup reaches and return its own
// result; loose writes pass over hash archives.
TEST(ResourceManager, WritesAnswerWithTheArchivesResult) {
  TestDirectory dir;
  ASSERT_TRUE(MakeEmptyHashArchive(dir, "ro.pak"));
  Manager manager;
  IDataArchive* memory = manager->CreateMemoryArchive(u"", u"");
  IDataArchive* readOnly = manager->OpenHashArchive(u"", P(dir.Path("ro.pak")), _false, 0, 0);
  ASSERT_NE(nullptr, readOnly);
  EXPECT_FALSE(manager->WriteResource(u"a.bin", "a", 1, kZeroDigest));
  EXPECT_FALSE(memory->HasItem(u"a.bin"));
  EXPECT_TRUE(manager->WriteLooseResource(u"a.bin", "a", 1, kZeroDigest));
  EXPECT_TRUE(memory->HasItem(u"a.bin"));
  EXPECT_FALSE(readOnly->HasItem(u"a.bin"));
  _dword length = 0;
  Digest checksum = kZeroDigest;
  EXPECT_TRUE(manager->GetResourceInfo(u"A.BIN", length, checksum));
  EXPECT_EQ(1u, length);
}

// Search paths count their uses; bare names are found through them, in a
// named archive under that name's directory only.
TEST(ResourceManager, SearchPaths) {
  Manager manager;
  manager->AddSearchPath(u"Data/");
  manager->AddSearchPath(u"data");
  manager->AddSearchPath(u".\\other\\");
  EXPECT_EQ(2u, manager->GetSearchPathCount());
  EXPECT_EQ(2u, manager->GetSearchPathUses(u"DATA"));
  manager->RemoveSearchPath(u"data");
  EXPECT_EQ(1u, manager->GetSearchPathUses(u"data"));
  EXPECT_EQ(u"data", Text(manager->GetSearchPath(0)));
  EXPECT_EQ(u"other", Text(manager->GetSearchPath(1)));
  EXPECT_EQ(u"", Text(manager->GetSearchPath(2)));

  IDataArchive* named = manager->CreateMemoryArchive(u"Data", u"");
  WriteText(*named, u"skin.png", "in data");
  IDataArchive* unnamed = manager->CreateMemoryArchive(u"", u"");
  WriteText(*unnamed, u"other\\icon.png", "in other");
  EXPECT_EQ("in data", Load(manager.m, u"skin.png"));
  EXPECT_EQ("in other", Load(manager.m, u"icon.png"));
  EXPECT_FALSE(manager->HasResource(u"sub\\icon.png"));  // not a bare name
  EXPECT_FALSE(manager->RemoveResource(u"icon.png"));      // removals take names as given
  EXPECT_TRUE(manager->HasResource(u"icon.png"));

  ResourceCache cache;
  cache.Add(0, u"other\\icon.png", 5);
  EXPECT_EQ(5u, cache.Find(0, u"icon.png"));
  manager->ClearSearchPaths();
  EXPECT_EQ(0u, cache.Find(0, u"icon.png"));
  EXPECT_FALSE(manager->HasResource(u"icon.png"));
  EXPECT_TRUE(manager->HasResource(u"skin.png"));
}

// Loading: the buffer takes the stream's name; failures list the load
// stack and grow the failure count; objects fall back to "<name>.info".
TEST(ResourceManager, LoadingAndTheLoadStack) {
  Manager manager;
  IDataArchive* archive = manager->CreateMemoryArchive(u"mem", u"");
  const std::string plain(2000, 'p');
  CompressionOutput packed;
  ASSERT_TRUE(CompressBuffer(plain.data(), _dword(plain.size()), kCompressZip, packed));
  archive->WriteItem(u"packed.bin", packed.Data(), packed.Size(), kZeroDigest);
  WriteText(*archive, u"outer.bin", "outer");
  WriteText(*archive, u"small.bin", "s");
  WriteText(*archive, u"thing.info", "info bytes");

  NamedByteBuffer buffer;
  ASSERT_TRUE(manager->LoadResource(u"Packed.bin", buffer, _true));
  EXPECT_EQ(plain, Bytes(buffer));
  EXPECT_EQ(u"mem\\packed.bin", Text(buffer.Name()));
  EXPECT_EQ(packed.Size(), Load(manager.m, u"packed.bin", false).size());

  Testing::LogCapture log;
  LoadsNested nested(manager.m);
  EXPECT_FALSE(manager->LoadResourceObject(u"outer.bin", nested, buffer, 0));
  EXPECT_EQ((std::vector<std::u16string>{u"[RM] Load resource failed : missing\\inner.bin",
                                         u"[RM] Load Stack : [0] outer.bin",
                                         u"[RM] Mapping resource failed : outer.bin"}),
            log.error.lines);
  EXPECT_EQ(1u, manager->GetFailureCount());
  manager->ResetFailureCount();
  EXPECT_EQ(0u, manager->GetFailureCount());

  LoadsNothing object;
  NamedByteBuffer info;
  EXPECT_FALSE(manager->LoadResourceObject(u"small.bin", object, info, 0));
  EXPECT_EQ(u"mem\\small.bin", object.mName);
  EXPECT_TRUE(manager->LoadResourceObject(u"thing", object, info, 0));
  EXPECT_EQ("info bytes", Bytes(info));
  EXPECT_EQ(u"mem\\thing", Text(info.Name()));
  EXPECT_FALSE(manager->LoadResourceObject(u"nothing", object, info, 0));
  EXPECT_EQ(1u, log.error.Count(u"[RM] Load resource failed : nothing"));
  EXPECT_EQ(0u, log.error.Count(u"nothing.info"));
}

// Copies and moves between names keep bytes and checksums; a move whose
// write fails keeps its source.
TEST(ResourceManager, CopyMoveAndCompare) {
  TestDirectory dir;
  ASSERT_TRUE(MakeEmptyHashArchive(dir, "ro.pak"));
  Manager manager;
  IDataArchive* images = manager->CreateMemoryArchive(u"", u"png");
  IDataArchive* memory = manager->CreateMemoryArchive(u"", u"");
  WriteText(*memory, u"a.bin", "alpha", Digest{7, 7, 7, 7});
  EXPECT_TRUE(manager->CopyResource(u"a.bin", u"b.png"));
  EXPECT_EQ("alpha", Testing::ReadItem(*images, u"b.png"));
  _dword length = 0;
  Digest checksum = kZeroDigest;
  ASSERT_TRUE(images->GetItemInfo(u"b.png", length, checksum));
  EXPECT_EQ((Digest{7, 7, 7, 7}), checksum);
  EXPECT_TRUE(manager->CompareResources(u"a.bin", u"b.png"));
  EXPECT_TRUE(manager->MoveResource(u"b.png", u"c.bin"));
  EXPECT_FALSE(images->HasItem(u"b.png"));
  EXPECT_FALSE(manager->CompareResources(u"a.bin", u"none.bin"));
  IDataArchive* readOnly = manager->OpenHashArchive(u"", P(dir.Path("ro.pak")), _false, 0, 0);
  ASSERT_NE(nullptr, readOnly);
  EXPECT_FALSE(manager->MoveResource(u"a.png", u"d.bin"));  // nothing to move
  WriteText(*images, u"e.png", "kept");
  EXPECT_FALSE(manager->MoveResource(u"e.png", u"f.bin"));  // the read-only archive refuses the write
  EXPECT_EQ("kept", Testing::ReadItem(*images, u"e.png"));
}

// Open and create lines, failures destroying the half-made archive.
TEST(ResourceManager, MountLines) {
  TestDirectory dir;
  Manager manager;
  Testing::LogCapture log;
  EXPECT_NE(nullptr, manager->CreateDiskArchive(u"d", P(dir.Path("disk"))));
  EXPECT_EQ(1u, log.trace.Count(u"[RM] Create disk archive successful : " + dir.Path("disk") + u" => d"));
  EXPECT_NE(nullptr, manager->CreateHashArchive(u"h", P(dir.Path("a.pak")), 100));
  EXPECT_EQ(1u, log.trace.Count(u"[RM] Create hash archive successful : " + dir.Path("a.pak") + u" => h"));
  EXPECT_EQ(nullptr, manager->OpenHashArchive(u"h2", P(dir.Path("none.pak")), _false, 0, 0));
  EXPECT_EQ(1u, log.error.Count(u"[RM] Open hash archive failed : " + dir.Path("none.pak") + u" => h2"));
  EXPECT_EQ(nullptr, manager->OpenDiskArchive(u"d2", P(dir.Path("none")), u"", nullptr));
  EXPECT_EQ(1u, log.error.Count(u"[RM] Open disk archive failed : d2, " + dir.Path("none") + u", "));
  IDataArchive* layered =
      manager->CreateLayeredHashArchive(u"l", P(dir.Path("top.pak")), P(dir.Path("a.pak")), 64, 0, 0);
  EXPECT_NE(nullptr, layered);
  EXPECT_EQ(1u, log.trace.Count(u"[RM] Create hash archive successful : " + dir.Path("top.pak") + u", " +
                                dir.Path("a.pak") + u", l"));
  manager->UnmountArchive(layered);  // Windows opens a file for writing once at a time
  EXPECT_NE(nullptr, manager->OpenLayeredHashArchive(u"l2", P(dir.Path("top.pak")), P(dir.Path("a.pak")), 0, 0, 0, 0));
  EXPECT_EQ(nullptr, manager->OpenMemoryArchive(u"m", u"png", "\5\0\0\0", 4));
  EXPECT_EQ(1u, log.error.Count(u"[RM] Open memory archive failed : m, png"));
  EXPECT_EQ(nullptr, manager->OpenZipArchive(u"z", u"", P(dir.Path("none.zip"))));
  EXPECT_EQ(nullptr, manager->OpenZipArchiveFromMemory(u"z", u"", "PK", 2));
  EXPECT_EQ(3u, manager->GetArchiveCount());
  MemArchive foreign(nullptr, u"", u"");
  IDataArchive* pointer = &foreign;
  manager->UnmountArchive(pointer);  // not mounted: left alone
  EXPECT_EQ(nullptr, pointer);
  EXPECT_EQ(3u, manager->GetArchiveCount());
  manager->UnmountAll();
  EXPECT_EQ(0u, manager->GetArchiveCount());
}

// Archives copy into each other, and a memory image moves between managers' archives.
TEST(ResourceManager, ArchiveCopiesAndImages) {
  TestDirectory dir;
  Manager manager;
  IDataArchive* hash = manager->CreateHashArchive(u"", P(dir.Path("a.pak")), 64);
  IDataArchive* memory = manager->CreateMemoryArchive(u"src", u"");
  WriteText(*memory, u"one.txt", "1");
  WriteText(*memory, u"two.txt", "22");
  manager->CopyArchive(memory, hash);
  manager->CopyArchive(nullptr, hash);
  EXPECT_EQ("22", Testing::ReadItem(*hash, u"two.txt"));
  ByteBuffer image;
  memory->Serialize(image);
  IDataArchive* loaded = manager->OpenMemoryArchive(u"img", u"", image.Data(), image.Size());
  ASSERT_NE(nullptr, loaded);
  EXPECT_EQ("1", Testing::ReadItem(*loaded, u"one.txt"));
  manager->MoveArchive(loaded, memory);
  EXPECT_EQ(0, loaded->Enumerate(nullptr, nullptr, nullptr));
  EXPECT_EQ(2 + 2 + 0, manager->EnumerateResources(nullptr, nullptr, nullptr));
}

// A data key masks hash archive items in the file; reads through the
// manager see the plain bytes.
TEST(ResourceManager, DataKeyMasksHashArchiveItems) {
  TestDirectory dir;
  Manager manager;
  manager->SetDataKey(u"operator key");
  EXPECT_EQ(u"operator key", Text(manager->GetDataKey()));
  IDataArchive* hash = manager->CreateHashArchive(u"", P(dir.Path("a.pak")), 64);
  const std::string plain = "plain resource bytes, long enough to see the mask pattern";
  ASSERT_TRUE(manager->WriteResource(u"r.bin", plain.data(), _dword(plain.size()), kZeroDigest));
  EXPECT_EQ(plain, Load(manager.m, u"r.bin"));
  manager->UnmountArchive(hash);
  EXPECT_EQ(std::string::npos, dir.Get("a.pak").find("plain resource"));
  manager->SetDataKey(u"");
  HashArchive reopened(nullptr, u"");
  ASSERT_TRUE(reopened.Open(P(dir.Path("a.pak")), _false, 0, 0));
  EXPECT_NE(plain, Testing::ReadItem(reopened, u"r.bin"));
}

// The open callback sees each stream opened, with the normalised name.
TEST(ResourceManager, OpenCallback) {
  Manager manager;
  WriteText(*manager->CreateMemoryArchive(u"", u""), u"dir/a.txt", "a");
  static std::vector<std::u16string> seen;
  seen.clear();
  manager->SetOpenCallback([](StringPtr name, IDataStream* stream) {
    seen.push_back(std::u16string(name.Str()) + u"=" + Text(stream->GetName()));
  });
  HeldStream stream(manager->OpenResource(u"DIR/X/../A.TXT"));
  EXPECT_EQ(nullptr, manager->OpenResource(u"missing"));
  EXPECT_EQ(std::vector<std::u16string>{u"dir\\a.txt=dir\\a.txt"}, seen);
  IDataStream* more = manager->AddReference(stream.Get());
  EXPECT_FALSE(manager->Release(more));
  HeldStream made(manager->NewMemStream(u"new", 4, kZeroDigest));
  EXPECT_EQ(4u, made->GetLength());
  EXPECT_EQ(std::string(4, '\0'), std::string(reinterpret_cast<char*>(made->GetBuffer()), 4));
}

// Streams of one pack file share its position; the manager's lock, which
// they take, keeps reads on two threads from mixing.
TEST(ResourceManager, StreamsShareTheManagersLock) {
  TestDirectory dir;
  Manager manager;
  ASSERT_NE(nullptr, manager->CreateHashArchive(u"", P(dir.Path("a.pak")), 64));
  const std::string a(5000, 'a'), b(5000, 'b');
  ASSERT_TRUE(manager->WriteResource(u"a", a.data(), _dword(a.size()), kZeroDigest));
  ASSERT_TRUE(manager->WriteResource(u"b", b.data(), _dword(b.size()), kZeroDigest));
  HeldStream first(manager->OpenResource(u"a"));
  HeldStream second(manager->OpenResource(u"b"));
  auto reader = [](IDataStream* stream, char expected, int* wrong) {
    char piece[1000];
    for (int round = 0; round < 3000; ++round) {
      if (!stream->Read(piece, sizeof(piece), _dword(round % 5) * 1000) ||
          std::string(piece, sizeof(piece)) != std::string(sizeof(piece), expected)) {
        ++*wrong;
      }
    }
  };
  int wrongA = 0, wrongB = 0;
  std::thread one(reader, first.Get(), 'a', &wrongA);
  std::thread two(reader, second.Get(), 'b', &wrongB);
  one.join();
  two.join();
  EXPECT_EQ(0, wrongA);
  EXPECT_EQ(0, wrongB);
}

// Files of a disk archive are written without the manager's lock, side by
// side: two writers of the same resource, and a reader meanwhile, see only
// whole contents, and no temporary file stays behind.
TEST(ResourceManager, DiskWritersSideBySideLeaveWholeFiles) {
  TestDirectory dir;
  Manager manager;
  ASSERT_NE(nullptr, manager->CreateDiskArchive(u"", P(dir.Path("out"))));
  const std::string contents[] = {std::string(300000, 'x'), std::string(200000, 'y')};
  ASSERT_TRUE(manager->WriteResource(u"sub\\same.bin", contents[0].data(), _dword(contents[0].size()), kZeroDigest));
  std::atomic<int> failed{0};  // both writers count here
  auto writer = [&](const std::string& bytes, const std::u16string& own) {
    for (int round = 0; round < 40; ++round) {
      if (!manager->WriteResource(u"sub\\same.bin", bytes.data(), _dword(bytes.size()), kZeroDigest)) ++failed;
      if (!manager->WriteResource(own.c_str(), bytes.data(), _dword(bytes.size()), kZeroDigest)) ++failed;
    }
  };
  int torn = 0;
  auto reader = [&] {
    for (int round = 0; round < 80; ++round) {
      const std::string seen = Load(manager.m, u"sub\\same.bin");
      if (seen != contents[0] && seen != contents[1]) ++torn;
    }
  };
  std::thread x(writer, contents[0], u"sub\\x.bin");
  std::thread y(writer, contents[1], u"sub\\y.bin");
  std::thread r(reader);
  x.join();
  y.join();
  r.join();
  EXPECT_EQ(0, failed.load());
  EXPECT_EQ(0, torn);
  EXPECT_EQ(contents[0], dir.Get("out/sub/x.bin"));
  EXPECT_EQ(contents[1], dir.Get("out/sub/y.bin"));
  const std::string last = dir.Get("out/sub/same.bin");
  EXPECT_TRUE(last == contents[0] || last == contents[1]);
  EXPECT_EQ((std::vector<std::string>{"same.bin", "x.bin", "y.bin"}), dir.Names("out/sub"));
}
