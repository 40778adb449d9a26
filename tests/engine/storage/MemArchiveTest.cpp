/*
 * Exercises an in-memory archive: items go in through WriteText and come back through Contents,
 * ReadItem, GetItemInfo or a stream. Names are normalised before lookup, so different spellings
 * reach one item. Each test builds its own archive, but the steps inside a test build on each
 * other, so their order matters.
 */
#include "engine/storage/MemArchive.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/storage/StorageTestSupport.h"

using namespace Orvex;
using Orvex::Testing::Contents;
using Orvex::Testing::HeldStream;
using Orvex::Testing::ReadItem;
using Orvex::Testing::Text;
using Orvex::Testing::WriteText;

// With extension png, "icon" is stored as icon.png, and icon.PNG is the same item.
TEST(MemArchive, ExtensionRuleAndReplacement) {
  // The trailing slash is dropped from the archive name, which reads back as skin.
  MemArchive archive(nullptr, u"skin/", u"png");
  EXPECT_EQ(_ARCHIVE_MEMORY, archive.GetType());
  EXPECT_EQ(u"skin", Text(archive.GetName()));
  EXPECT_TRUE(WriteText(archive, u"icon", "first", Digest{1, 0, 0, 0}));
  EXPECT_TRUE(WriteText(archive, u"icon.PNG", "second", Digest{2, 0, 0, 0}));
  EXPECT_TRUE(WriteText(archive, u"Sub/Back.Png", "third"));
  EXPECT_EQ((std::map<std::u16string, std::string>{{u"icon.png", "second"}, {u"sub\\back.png", "third"}}),
            Contents(archive));
  _dword length = 0;
  Digest checksum = kZeroDigest;
  ASSERT_TRUE(archive.GetItemInfo(u"ICON", length, checksum));
  EXPECT_EQ(6u, length);
  EXPECT_EQ((Digest{2, 0, 0, 0}), checksum);
  // The path collapses to sub\back and then gains .png, matching the item written as Sub/Back.Png.
  // A bare back becomes back.png, which finds nothing because the folder is part of the name.
  EXPECT_TRUE(archive.HasItem(u"sub/../sub/back"));
  EXPECT_FALSE(archive.HasItem(u"back"));
  EXPECT_FALSE(archive.GetItemInfo(u"back", length, checksum));
}

// Items come back in the order they were first written; removal takes them out.
TEST(MemArchive, EnumerateRemoveAndEmptyItems) {
  MemArchive archive(nullptr, u"", u"");
  for (const char16_t* name : {u"c", u"a", u"b"}) EXPECT_TRUE(WriteText(archive, name, "x"));
  // Replacing an item keeps its place, so a stays second and the joined names read c, a, b, empty.
  EXPECT_TRUE(WriteText(archive, u"a", "again"));
  EXPECT_TRUE(WriteText(archive, u"empty", ""));
  std::u16string order;
  EXPECT_EQ(4, archive.Enumerate(
                   [](StringPtr name, void* out, void*) {
                     *static_cast<std::u16string*>(out) += name.Str();
                     return _false;  // ignored by memory archives
                   },
                   &order, nullptr));
  EXPECT_EQ(u"cabempty", order);
  EXPECT_EQ("", ReadItem(archive, u"empty"));
  EXPECT_TRUE(archive.RemoveItem(u"A"));
  EXPECT_FALSE(archive.RemoveItem(u"a"));
  EXPECT_EQ("<missing>", ReadItem(archive, u"a"));
  // With no callback Enumerate just counts: four items less the removed one.
  EXPECT_EQ(3, archive.Enumerate(nullptr, nullptr, nullptr));
}

// A stream shares the item's bytes, outlives its removal, and is named by
// the archive name joined with the requested name.
TEST(MemArchive, StreamsShareItemBytes) {
  MemArchive archive(nullptr, u"Mem", u"");
  ASSERT_TRUE(WriteText(archive, u"a.txt", "hello", Digest{5, 6, 7, 8}));
  HeldStream stream(archive.OpenStream(u"A.TXT"));
  ASSERT_TRUE(stream);
  EXPECT_EQ(u"mem\\a.txt", Text(stream->GetName()));
  EXPECT_EQ((Digest{5, 6, 7, 8}), stream->GetChecksum());
  ASSERT_NE(nullptr, stream->GetBuffer());
  // Overwrites one byte at offset 0 in place, so hello becomes Jello for later readers of the
  // archive too.
  EXPECT_TRUE(stream->Write("J", 1, 0));
  EXPECT_EQ("Jello", ReadItem(archive, u"a.txt"));
  EXPECT_TRUE(archive.RemoveItem(u"a.txt"));
  char out[5];
  ASSERT_TRUE(stream->Read(out, 5, 0));
  EXPECT_EQ("Jello", std::string(out, 5));
  EXPECT_EQ(nullptr, archive.OpenStream(u"a.txt"));
}
