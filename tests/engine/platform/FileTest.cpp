#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/common/LogCapture.h"
#include "engine/platform/File.h"
#include "engine/platform/TestDirectory.h"

using namespace Orvex;
namespace fs = std::filesystem;

namespace {
class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mDirectory = fs::temp_directory_path() /
                 (std::string("orvex-file-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(mDirectory);
    fs::create_directories(mDirectory);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(mDirectory, ignored);
  }
  // The path in the engine's form: UTF-16 with '\\' separators.
  std::u16string EnginePath(const std::string& relative) const {
    std::u16string path;
    for (char c : (mDirectory / relative).string()) path += c == '/' ? u'\\' : static_cast<char16_t>(c);
    return path;
  }
  static std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  fs::path mDirectory;
};

}  // namespace

// Create makes the missing parents, replaces an existing (even read-only)
// file's content and lets others read while it is open.
TEST_F(FileTest, CreateMakesParentsReplacesContentAndSharesReading) {
  fs::path target = mDirectory / "a" / "b" / "c.log";
  File file;
  ASSERT_TRUE(file.Create(EnginePath("a/b/c.log").c_str()));
  EXPECT_TRUE(file.IsOpen());
  EXPECT_TRUE(file.Write("first", 5));
  EXPECT_EQ("first", Bytes(target));  // read through another handle while open
  file.Close();
  EXPECT_FALSE(file.IsOpen());
  file.Close();  // idempotent

  fs::permissions(target, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  ASSERT_TRUE(file.Create(EnginePath("a/b/c.log").c_str()));
  EXPECT_TRUE(file.Write("2", 1));
  file.Close();
  EXPECT_EQ("2", Bytes(target));
  EXPECT_NE(fs::perms::none, fs::status(target).permissions() & fs::perms::owner_write);
}

TEST_F(FileTest, WriteReportsCountsAndRefusesClosedOrNull) {
  Testing::LogCapture log;
  File file;
  _dword written = 99;
  EXPECT_FALSE(file.Write("x", 1));
  EXPECT_FALSE(file.Write("x", 1, &written));
  EXPECT_EQ(0u, written);
  EXPECT_TRUE(file.Write(nullptr, 0));

  ASSERT_TRUE(file.Create(EnginePath("w.bin").c_str()));
  EXPECT_TRUE(file.Write("abcd", 4, &written));
  EXPECT_EQ(4u, written);
  EXPECT_FALSE(file.Write(nullptr, 4));
  EXPECT_EQ(1u, log.error.Count(u"Assertion Failed : buffer != _null"));

  File moved(std::move(file));
  EXPECT_FALSE(file.IsOpen());
  EXPECT_TRUE(moved.Write("e", 1));
  moved.Close();
  EXPECT_EQ("abcde", Bytes(mDirectory / "w.bin"));

  EXPECT_FALSE(moved.Create(u""));
  fs::create_directory(mDirectory / "dir");
  EXPECT_FALSE(moved.Create(EnginePath("dir").c_str()));
  EXPECT_FALSE(moved.IsOpen());
}

using Orvex::Testing::P;
using Orvex::Testing::TestDirectory;

// The three ways of opening: what each requires, what it does to the
// content and to the read-only attribute.
TEST(File, OpenModes) {
  TestDirectory dir;
  File file;
  EXPECT_FALSE(file.OpenForRead(P(dir.Path("missing.bin"))));
  EXPECT_FALSE(file.OpenForUpdate(P(dir.Path("missing.bin"))));
  EXPECT_FALSE(dir.IsFile("missing.bin"));
  EXPECT_FALSE(file.OpenForRead(P(dir.Path())));  // a directory is no file
  EXPECT_FALSE(file.OpenForRead(u""));

  dir.Put("data.bin", "0123456789");
  dir.MakeReadOnly("data.bin");
  ASSERT_TRUE(file.OpenForRead(P(dir.Path("data.bin"))));
  EXPECT_FALSE(file.Write("x", 1));  // read only
  ASSERT_TRUE(file.OpenForUpdate(P(dir.Path("data.bin"))));  // closes the reader, clears read-only
  EXPECT_EQ(10u, file.Size());  // content kept
  EXPECT_TRUE(file.Write("ab", 2));
  file.Close();
  EXPECT_EQ("ab23456789", dir.Get("data.bin"));

  ASSERT_TRUE(file.Create(P(dir.Path("data.bin"))));  // content discarded
  EXPECT_EQ(0u, file.Size());
  file.Close();
  EXPECT_EQ("", dir.Get("data.bin"));
}

// A reader lets writers in (log files are read while they grow).
TEST(File, ReaderSharesWriting) {
  TestDirectory dir;
  File writer;
  ASSERT_TRUE(writer.Create(P(dir.Path("log.txt"))));
  ASSERT_TRUE(writer.Write("abc", 3));
  File reader;
  ASSERT_TRUE(reader.OpenForRead(P(dir.Path("log.txt"))));
  char got[4] = {};
  EXPECT_TRUE(reader.Read(got, 3));
  EXPECT_EQ(std::string("abc"), got);
  EXPECT_TRUE(writer.Write("d", 1));
  EXPECT_TRUE(reader.Read(got, 1));
  EXPECT_EQ('d', got[0]);
}

TEST(File, SeekTellSizeAndLength) {
  TestDirectory dir;
  File file;
  EXPECT_EQ(0u, file.Size());
  EXPECT_EQ(0u, file.Tell());
  EXPECT_FALSE(file.Seek(0));
  EXPECT_FALSE(file.SetLength(0));

  ASSERT_TRUE(file.Create(P(dir.Path("f.bin"))));
  ASSERT_TRUE(file.Write("0123456789", 10));
  EXPECT_EQ(10u, file.Tell());
  ASSERT_TRUE(file.Seek(4));
  EXPECT_EQ(4u, file.Tell());

  // Truncating keeps the position where it was.
  ASSERT_TRUE(file.SetLength(6));
  EXPECT_EQ(6u, file.Size());
  EXPECT_EQ(4u, file.Tell());
  char got[8] = {};
  _dword count = 0;
  EXPECT_TRUE(file.Read(got, 8, &count));  // a short read with a count succeeds
  EXPECT_EQ(2u, count);
  EXPECT_EQ(std::string("45"), got);
  ASSERT_TRUE(file.Seek(0));
  EXPECT_FALSE(file.Read(got, 8));  // without one it needs every byte

  // Extending fills with zeros.
  ASSERT_TRUE(file.SetLength(8));
  EXPECT_EQ(8u, file.Size());
  file.Close();
  EXPECT_EQ(std::string("012345\0\0", 8), dir.Get("f.bin"));
}

TEST(File, ReadContract) {
  TestDirectory dir;
  Testing::LogCapture log;
  dir.Put("f.bin", "xyz");
  File file;
  char got[4];
  _dword count = 7;
  EXPECT_FALSE(file.Read(got, 1, &count));  // closed
  EXPECT_EQ(0u, count);
  ASSERT_TRUE(file.OpenForRead(P(dir.Path("f.bin"))));
  EXPECT_TRUE(file.Read(nullptr, 0));
  EXPECT_FALSE(file.Read(nullptr, 3));
  EXPECT_EQ(1u, log.error.Count(u"Assertion Failed : buffer != _null"));
  EXPECT_EQ(0u, file.Tell());  // nothing was consumed
}

// Positional reads need no seek: interleaved offsets, a short read at the
// end (counted or refused), nothing past the end, nothing while closed.
TEST(File, ReadAtPositions) {
  TestDirectory dir;
  dir.Put("f.bin", "0123456789");
  File file;
  char got[8] = {};
  _dword count = 7;
  EXPECT_FALSE(file.ReadAt(0, got, 1, &count));
  EXPECT_EQ(0u, count);
  ASSERT_TRUE(file.OpenForRead(P(dir.Path("f.bin"))));

  const struct {
    _qword at;
    _dword n;
    bool counted;
    bool ok;
    std::string bytes;
  } cases[] = {
      {6, 3, false, true, "678"},  {1, 2, false, true, "12"},  {8, 4, true, true, "89"},
      {8, 4, false, false, "89"},  {10, 1, true, true, ""},    {50, 3, true, true, ""},
      {0, 10, false, true, "0123456789"},
  };
  for (const auto& c : cases) {
    char buffer[16] = {};
    _dword done = 99;
    const _bool ok = file.ReadAt(c.at, buffer, c.n, c.counted ? &done : nullptr);
    EXPECT_EQ(c.ok, bool(ok)) << c.at << "+" << c.n;
    if (c.counted) {
      EXPECT_EQ(c.bytes.size(), done) << c.at;
    }
    if (c.ok) {
      EXPECT_EQ(c.bytes, std::string(buffer, c.bytes.size())) << c.at;
    }
  }
  // A seek puts the position back under the caller's control.
  ASSERT_TRUE(file.Seek(3));
  EXPECT_TRUE(file.Read(got, 2));
  EXPECT_EQ(std::string("34"), std::string(got, 2));
}

// A file written under a temporary name moves into place through its open
// handle, replacing what was there, and stays readable through it; a move
// into a missing folder or while closed fails and the file keeps its name.
TEST(File, MovableFileMovesWhileOpen) {
  TestDirectory dir;
  dir.Put("target.bin", "old");
  File file;
  EXPECT_FALSE(file.MoveTo(P(dir.Path("x.tmp")), P(dir.Path("target.bin"))));
  ASSERT_TRUE(file.CreateMovable(P(dir.Path("x.tmp"))));
  ASSERT_TRUE(file.Write("new bytes", 9));
  EXPECT_FALSE(file.MoveTo(P(dir.Path("x.tmp")), P(dir.Path("missing/target.bin"))));
  EXPECT_TRUE(dir.IsFile("x.tmp"));
  ASSERT_TRUE(file.MoveTo(P(dir.Path("x.tmp")), P(dir.Path("target.bin"))));
  EXPECT_FALSE(dir.IsFile("x.tmp"));
  char back[9] = {};
  EXPECT_TRUE(file.ReadAt(0, back, 9));
  EXPECT_EQ("new bytes", std::string(back, 9));
  file.Close();
  EXPECT_EQ("new bytes", dir.Get("target.bin"));
}

TEST(File, IntegersAreLittleEndian) {
  TestDirectory dir;
  File file;
  ASSERT_TRUE(file.Create(P(dir.Path("n.bin"))));
  EXPECT_TRUE(file.WriteInt32(0x11223344u));
  file.Close();
  EXPECT_FALSE(file.WriteInt32(1));
  EXPECT_EQ(std::string("\x44\x33\x22\x11", 4), dir.Get("n.bin"));
}

// Text goes out in the file's encoding, with no byte-order mark and no NUL.
TEST(File, TextInEachEncoding) {
  TestDirectory dir;
  const char16_t* text = u"A\u00E9\u4E2D";
  struct Case {
    _dword encoding;
    std::string expected;
  } cases[] = {
      {File::_ENCODING_UTF16LE, std::string("A\0\xE9\0\x2D\x4E", 6)},
      {File::_ENCODING_UTF8, "A\xC3\xA9\xE4\xB8\xAD"},
  };
  for (const Case& c : cases) {
    File file;
    ASSERT_TRUE(file.Create(P(dir.Path("t.txt"))));
    file.SetTextEncoding(c.encoding);
    EXPECT_TRUE(file.WriteText(text));
    EXPECT_TRUE(file.WriteText(u""));
    file.Close();
    EXPECT_EQ(c.expected, dir.Get("t.txt")) << "encoding " << c.encoding;
  }
  // Any other value is the ANSI code page: ASCII passes unchanged there.
  File file;
  ASSERT_TRUE(file.Create(P(dir.Path("t.txt"))));
  EXPECT_EQ(File::_ENCODING_UTF16LE, file.GetTextEncoding());
  file.SetTextEncoding(7);
  EXPECT_TRUE(file.WriteText(u"plain"));
  file.Close();
  EXPECT_EQ("plain", dir.Get("t.txt"));
}
