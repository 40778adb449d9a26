#include "engine/platform/ProgramResource.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "engine/common/NamedByteBuffer.h"

using namespace Orvex;

namespace {
std::string Bytes(const ByteBuffer& buffer) {
  return std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.Size());
}
}  // namespace

// Names match without regard to case; the buffer owns a copy and carries
// the name it was asked for.
TEST(ProgramResource, FoundByNameInAnyCase) {
  for (const char16_t* name : {u"script.lua", u"SCRIPT.LUA", u"Script.Lua"}) {
    NamedByteBuffer buffer;
    ASSERT_TRUE(LoadProgramResource(nullptr, name, buffer)) << std::u16string(name).size();
    EXPECT_EQ("print(\"embedded\")\n", Bytes(buffer));
    EXPECT_TRUE(buffer.IsOwner());
    EXPECT_EQ(std::u16string(name), buffer.Name().Str());
  }
  NamedByteBuffer buffer;
  EXPECT_TRUE(LoadProgramResource(::GetModuleHandleW(nullptr), u"script.lua", buffer));
}

// Missing, empty, unnamed or of another type: nothing is loaded.
TEST(ProgramResource, MissingOrEmptyFails) {
  NamedByteBuffer buffer;
  buffer.SetName(u"before");
  for (const char16_t* name : {u"missing.lua", u"empty.bin", u"othertype.txt", u""}) {
    EXPECT_FALSE(LoadProgramResource(nullptr, name, buffer)) << std::u16string(name).size();
    EXPECT_EQ(0u, buffer.Size());
    EXPECT_EQ(std::u16string(u"before"), buffer.Name().Str());
  }
}
