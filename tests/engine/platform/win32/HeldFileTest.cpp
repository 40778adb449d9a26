// A held file on real files: while it is held nobody can write, rename,
// replace or delete it, readers still can, and its digest and bytes are
// read through the hold.

#include "engine/platform/win32/HeldFile.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "engine/common/NamedByteBuffer.h"
#include "engine/platform/FileDigest.h"
#include "engine/platform/TestDirectory.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

const wchar_t* W(const std::u16string& path) { return reinterpret_cast<const wchar_t*>(path.c_str()); }

// The system's error of an open with the access and sharing given, 0 when
// it opened.
DWORD OpenError(const std::u16string& path, DWORD access, DWORD share) {
  HANDLE handle = ::CreateFileW(W(path), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return ::GetLastError();
  ::CloseHandle(handle);
  return 0;
}

}  // namespace

TEST(HeldFile, NobodyWritesRenamesOrDeletesAHeldFile) {
  TestDirectory dir;
  dir.Put("game/tavrine.lod", "checked bytes");
  dir.Put("swap.lod", "other bytes");
  const std::u16string file = dir.Path("game/tavrine.lod");
  HeldFile held;
  ASSERT_TRUE(held.Open(file.c_str()));

  const DWORD kAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  EXPECT_EQ(OpenError(file, GENERIC_WRITE, kAll), DWORD(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(OpenError(file, DELETE, kAll), DWORD(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(::DeleteFileW(W(file)), FALSE);
  EXPECT_EQ(::MoveFileExW(W(file), W(dir.Path("moved.lod")), 0), FALSE);
  EXPECT_EQ(::MoveFileExW(W(dir.Path("swap.lod")), W(file), MOVEFILE_REPLACE_EXISTING), FALSE);
  // A reader that shares reading still opens it (the system's loader does).
  EXPECT_EQ(OpenError(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE), 0u);
  EXPECT_EQ(dir.Get("game/tavrine.lod"), "checked bytes");

  held.Release();
  EXPECT_NE(::MoveFileExW(W(dir.Path("swap.lod")), W(file), MOVEFILE_REPLACE_EXISTING), FALSE);
}

TEST(HeldFile, AFileOpenForWritingCannotBeHeld) {
  TestDirectory dir;
  dir.Put("tavrine.lod", "being written");
  const std::u16string file = dir.Path("tavrine.lod");
  HANDLE writer = ::CreateFileW(W(file), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  HeldFile held;
  EXPECT_FALSE(held.Open(file.c_str()));
  EXPECT_EQ(held.OpenError(), _dword(ERROR_SHARING_VIOLATION));
  ::CloseHandle(writer);

  // Nor can a directory, a missing file or no path.
  for (const std::u16string& path : {dir.Path(), dir.Path("absent.lod"), std::u16string()}) {
    EXPECT_FALSE(held.Open(path.c_str()));
    EXPECT_FALSE(held.IsHeld());
    EXPECT_NE(held.OpenError(), 0u);
  }
}

TEST(HeldFile, DigestAndBytesComeFromTheHoldWhereverItsPositionIs) {
  TestDirectory dir;
  std::string bytes(200000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 + i / 251);
  dir.Put("big.lod", bytes);
  dir.Put("empty.lod", "");
  HeldFile held;
  ASSERT_TRUE(held.Open(dir.Path("big.lod").c_str()));
  // Someone else moved the handle's position (the trust check does).
  ::SetFilePointer(held.Handle(), 12345, nullptr, FILE_BEGIN);
  EXPECT_EQ(held.ContentDigest(), FileDigest(dir.Path("big.lod").c_str()));
  NamedByteBuffer read;
  ASSERT_TRUE(held.ReadWhole(read));
  ASSERT_EQ(read.Size(), bytes.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(read.Data()), read.Size()), bytes);

  ASSERT_TRUE(held.Open(dir.Path("empty.lod").c_str()));
  EXPECT_EQ(held.ContentDigest(), FileDigest(dir.Path("empty.lod").c_str()));
  EXPECT_TRUE(held.ReadWhole(read));
  EXPECT_EQ(read.Size(), 0u);

  held.Release();
  EXPECT_TRUE(held.ContentDigest().IsZero());
  EXPECT_FALSE(held.ReadWhole(read));
}
