/*
 * Creates shortcut files with Shortcut::Create and checks them by loading them again through the
 * shell's own COM objects. ReadLink turns a saved file into plain strings, so the tests compare
 * what the shell sees and not the bytes. Whether a repeated Create wrote the file is told from its
 * last write time, which SetWriteTime first moves into the past and WriteTime reads afterwards.
 */
#include "engine/platform/win32/Shortcut.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include "engine/platform/win32/ComPtr.h"
#include "engine/platform/win32/PlatformTestSupport.h"

using namespace Orvex;
using namespace OrvexTest;

namespace {

// A shortcut file as the shell reads it back.
struct LinkFields {
  std::wstring path, arguments, directory, description, icon;
  int iconIndex = -1;
};

// Returns false, with the fields untouched, when the object cannot be created or the file cannot
// be loaded.
bool ReadLink(const std::wstring& file, LinkFields& fields) {
  // Declared before the two pointers so that it is destroyed after them: interfaces have to be
  // released while COM is still open.
  ComScope com;
  ComPtr<IShellLinkW> link;
  ComPtr<IPersistFile> persist;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.PutVoid())) ||
      FAILED(link.As(IID_IPersistFile, persist)) || FAILED(persist->Load(file.c_str(), STGM_READ))) {
    return false;
  }
  wchar_t text[MAX_PATH * 2];
  // The target as the shell resolves it: from the item list, which keeps
  // names outside the ANSI code page.
  text[0] = 0;
  PIDLIST_ABSOLUTE items = nullptr;
  // Without an item list the text stays empty, and so does the path. The list belongs to the
  // caller and is freed with the COM task allocator.
  if (SUCCEEDED(link->GetIDList(&items)) && items != nullptr) {
    ::SHGetPathFromIDListW(items, text);
    ::CoTaskMemFree(items);
  }
  fields.path = text;
  // Cleared before each getter, so that one which fails gives an empty field and not the text of
  // the field before.
  text[0] = 0;
  link->GetArguments(text, MAX_PATH * 2);
  fields.arguments = text;
  text[0] = 0;
  link->GetWorkingDirectory(text, MAX_PATH * 2);
  fields.directory = text;
  text[0] = 0;
  link->GetDescription(text, MAX_PATH * 2);
  fields.description = text;
  text[0] = 0;
  link->GetIconLocation(text, MAX_PATH * 2, &fields.iconIndex);
  fields.icon = text;
  return true;
}

}  // namespace

TEST(Shortcut, WritesAShortcutTheShellReadsBack) {
  ScratchDirectory directory(L"links Ω 测试");
  const std::wstring target = PlaceHelper(directory.Path(), L"game Ω.exe");
  const std::wstring link = directory / L"Micro Client Ω.lnk";
  ASSERT_TRUE(Shortcut::Create(E(target), E(directory.Path()), E(link), u"The game", u"/noshortcut -a",
                                E(target)));
  LinkFields fields;
  ASSERT_TRUE(ReadLink(link, fields));
  EXPECT_EQ(fields.path, target);
  EXPECT_EQ(fields.arguments, L"/noshortcut -a");
  EXPECT_EQ(fields.directory, directory.Path());
  EXPECT_EQ(fields.description, L"The game");
  EXPECT_EQ(fields.icon, target);
  // LinkFields starts the index at -1, so a zero here was really read from the link.
  EXPECT_EQ(fields.iconIndex, 0);

  // An existing shortcut is replaced; without an icon path no icon is set.
  ASSERT_TRUE(Shortcut::Create(E(target), E(directory.Path()), E(link), u"", u"", u""));
  ASSERT_TRUE(ReadLink(link, fields));
  EXPECT_EQ(fields.arguments, L"");
  EXPECT_EQ(fields.icon, L"");
}

TEST(Shortcut, ReportsAShortcutThatCannotBeSaved) {
  ScratchDirectory directory(L"links missing");
  // The parent folder is never created, so saving must fail although the target and the working
  // directory are valid.
  const std::wstring link = directory / L"no such folder\\x.lnk";
  EXPECT_FALSE(Shortcut::Create(E(HelperProgram()), E(directory.Path()), E(link), u"", u"", u""));
  EXPECT_FALSE(FileExists(link));
}

namespace {

FILETIME WriteTime(const std::wstring& file) {
  // Zeroed so that a file that cannot be queried gives time zero instead of stack garbage.
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  ::GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data);
  return data.ftLastWriteTime;
}

// Returns void because ASSERT_NE needs that. A failed assertion leaves this function but not the
// calling test.
void SetWriteTime(const std::wstring& file, FILETIME time) {
  HANDLE handle = ::CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  ::SetFileTime(handle, nullptr, nullptr, &time);
  ::CloseHandle(handle);
}

}  // namespace

// Every start asks for the same shortcut: one that already says it all is
// left alone; any field that differs writes it again.
TEST(Shortcut, KeepsAShortcutThatSaysItAllAlready) {
  ScratchDirectory directory(L"links kept Ω");
  const std::wstring target = PlaceHelper(directory.Path(), L"game Ω.exe");
  const std::wstring link = directory / L"Micro Client.lnk";
  ASSERT_TRUE(Shortcut::Create(E(target), E(directory.Path()), E(link), u"The game", u"-a", E(target)));
  // Far enough in the past that any new write gives a different time, with no need to sleep
  // between the steps.
  const FILETIME old = {0x12345678u, 0x01D00000u};  // a day in 2014
  SetWriteTime(link, old);

  ASSERT_TRUE(Shortcut::Create(E(target), E(directory.Path()), E(link), u"The game", u"-a", E(target)));
  FILETIME now = WriteTime(link);
  EXPECT_EQ(::CompareFileTime(&old, &now), 0) << "an unchanged shortcut was written again";

  // Each row differs in one field from what the row before left on disk: first the description,
  // then -a becomes -b, then the icon goes. Reordering the rows would change several fields at
  // once and no longer test each one alone.
  struct Change {
    const char* what;
    std::u16string description, arguments;
    bool icon;
  } const changes[] = {
      {"description", u"Another game", u"-a", true},
      {"arguments", u"Another game", u"-b", true},
      {"icon", u"Another game", u"-b", false},
  };
  for (const Change& change : changes) {
    // The row before has just rewritten the file, so the old time must be set again.
    SetWriteTime(link, old);
    ASSERT_TRUE(Shortcut::Create(E(target), E(directory.Path()), E(link), change.description.c_str(),
                                 change.arguments.c_str(), change.icon ? E(target) : u""));
    now = WriteTime(link);
    EXPECT_NE(::CompareFileTime(&old, &now), 0) << change.what;
    LinkFields fields;
    ASSERT_TRUE(ReadLink(link, fields));
    EXPECT_EQ(fields.arguments, std::wstring(change.arguments.begin(), change.arguments.end())) << change.what;
    EXPECT_EQ(fields.icon, change.icon ? target : L"") << change.what;
  }
}
