// Configuration objects: freezing, "LUC1" files, loading into scripts.

#include "engine/script/LuaConfig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/script/ScriptTestSupport.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

// A table with every kind of value, nested tables and repeated strings.
const char kSample[] =
    "return { 'one', 2.5, true, 'one', {x = 1, y = {'deep', [3] = false}}, "
    "name = 'one', [10] = 'ten', [false] = 0, [1.5] = 'half', list = {1, 2, 3} }";

// A deep comparison made by the script runtime itself.
const char kEqual[] =
    "function same(a, b) "
    "  if type(a) ~= 'table' or type(b) ~= 'table' then return a == b end "
    "  for k, v in pairs(a) do if not same(v, b[k]) then return false end end "
    "  for k in pairs(b) do if a[k] == nil then return false end end "
    "  return true "
    "end";

// Freezes script tables into configurations, turns them into file bytes and compares them back
// inside the script runtime. Configurations from Freeze or Load belong to the test, which deletes
// them.
class ConfigTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    // Defines the global function same, which SameAsSample calls later.
    ASSERT_TRUE(Run(kEqual));
  }
  // Freezes the table a chunk returns.
  LuaConfig* Freeze(const std::string& code) {
    // The forward mode leaves the chunk's result on the script stack, where FromTable reads it at
    // index -1; the pop then restores the stack. The result is null when the table cannot be
    // frozen, for example when nested too deep.
    Variable out;
    scripts.RunString(out, Utf8Text(code).c_str(), u"sample", _SCRIPT_RESULT_FORWARD);
    LuaConfig* config = LuaConfig::FromTable(State(), -1);
    lua_pop(State(), 1);
    return config;
  }
  std::vector<_byte> Image(const LuaConfig& config, const char16_t* name) {
    Array<_byte> bytes;
    config.Serialize(name, bytes);
    return std::vector<_byte>(bytes.begin(), bytes.end());
  }
  // Pushes the content of a configuration as a global and compares it with
  // the sample by the script runtime's rules.
  bool SameAsSample(const LuaConfig& config) {
    config.PushTable(State());
    lua_setglobal(State(), "loaded");
    // The sample is itself a return statement, so it is wrapped in a function and called in place
    // to make it an argument.
    return Eval(std::string("return same(loaded, (function() ") + kSample + " end)())").Bool();
  }
};

}  // namespace

TEST_F(ConfigTest, FrozenTableRoundTripsThroughItsFileImage) {
  LuaConfig* config = Freeze(kSample);
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->StringCount(), 8u);  // one, x, y, deep, name, ten, half, list
  EXPECT_TRUE(SameAsSample(*config));

  const std::vector<_byte> image = Image(*config, u"_G.settings");
  // Four magic bytes, a four-byte length and the eight letters of the name make 16.
  ASSERT_GE(image.size(), 16u);
  EXPECT_EQ(std::string(image.begin(), image.begin() + 4), "LUC1");
  EXPECT_EQ(image[4], 8);  // "settings": every "_G." removed
  EXPECT_EQ(std::string(image.begin() + 8, image.begin() + 16), "settings");

  LuaConfig* loaded = LuaConfig::Load(image.data(), _dword(image.size()));
  ASSERT_NE(loaded, nullptr);
  EXPECT_STREQ(loaded->Name(), "settings");
  EXPECT_TRUE(SameAsSample(*loaded));
  // Writing the loaded object again must give identical bytes, so loading may not reorder strings
  // or elements.
  EXPECT_EQ(Image(*loaded, u"settings"), image);
  delete loaded;
  delete config;
}

TEST_F(ConfigTest, RepeatedStringsInAFileShareOneNumber) {
  // Strings "a", "b", "a": the second "a" keeps number 2 and references to
  // it (file number 4) follow.
  std::vector<_byte> image = {'L', 'U', 'C', '1', 1, 0, 0, 0, 'c'};
  // Appends four bytes, lowest first; through unsigned, -1 becomes four 0xFF bytes.
  auto put = [&image](int value) {
    for (int i = 0; i < 4; ++i) image.push_back(_byte(unsigned(value) >> (8 * i)));
  };
  for (const char* text : {"a", "b", "a"}) {
    put(1);
    image.push_back(_byte(text[0]));
  }
  // A length of -1 ends the string list.
  put(-1);
  put(2);  // two array elements
  put(0);
  for (int i = 0; i < 16; ++i) image.push_back(0);
  // File numbers start at 2 here: a is 2, b is 3 and the repeated a is 4. The elements therefore
  // read b and a, which gives "ba" below, while only two distinct strings are counted. Each
  // element is one kind byte followed by eight bytes of value.
  for (int slot : {3, 4}) {
    image.push_back(LuaConfig::kString);
    put(slot);
    put(0);
  }
  LuaConfig* config = LuaConfig::Load(image.data(), _dword(image.size()));
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->StringCount(), 2u);
  config->PushTable(State());
  lua_setglobal(State(), "loaded");
  EXPECT_EQ(Str(Eval("return loaded[1] .. loaded[2]").Text()), u"ba");
  delete config;
}

TEST_F(ConfigTest, FilesCutShortLoadAsFarAsTheyGo) {
  LuaConfig* config = Freeze("return {10, 20, 30, 40, 50, 60, 70, 80}");
  ASSERT_NE(config, nullptr);
  const std::vector<_byte> image = Image(*config, u"numbers");
  delete config;
  size_t previous = 0;
  // Tries each length short of the full image. Very short cuts may give null; the others give a
  // usable table, and a longer cut must not yield fewer elements than a shorter one.
  for (size_t cut = 0; cut < image.size(); ++cut) {
    LuaConfig* partial = LuaConfig::Load(image.data(), _dword(cut));
    if (partial == nullptr) continue;
    const LuaConfig::Node* root = partial->Root();
    ASSERT_NE(root, nullptr);
    EXPECT_GE(root->mArray.Count(), previous);
    previous = root->mArray.Count();
    partial->PushTable(State());
    lua_setglobal(State(), "partial");
    EXPECT_EQ(Eval("return #partial").AsDouble(), double(previous));
    delete partial;
  }
  EXPECT_EQ(previous, 7u);  // the last element needs every byte
  EXPECT_GE(log.trace.Count(u"[LS] Load config nodes failed"), 1u);
}

TEST_F(ConfigTest, NestingIsBounded) {
  // A script table nested too deep is not frozen.
  EXPECT_EQ(Freeze("local t = {} local c = t for i = 1, 150 do c[1] = {} c = c[1] end return t"), nullptr);
  // A file nested too deep is refused.
  std::vector<_byte> image = {'L', 'U', 'C', '1', 1, 0, 0, 0, 'd', 0xFF, 0xFF, 0xFF, 0xFF};
  // Each level is a table with one array element that is again a table: two four-byte numbers, 16
  // zero bytes and the kind byte, 25 bytes together, so 300 levels add 7500.
  for (int level = 0; level < 300; ++level) {
    image.insert(image.end(), {1, 0, 0, 0, 0, 0, 0, 0});
    image.insert(image.end(), 16, 0);
    image.push_back(LuaConfig::kNode);
  }
  EXPECT_EQ(LuaConfig::Load(image.data(), _dword(image.size())), nullptr);
  // One trace stands for the whole refusal, not one for each level unwound.
  EXPECT_EQ(log.trace.Count(u"[LS] Load config nodes failed"), 1u);
}

TEST_F(ConfigTest, IdentifierPaths) {
  const struct {
    const char* name;
    bool valid;
  } cases[] = {
      {"settings", true}, {"_private", true}, {"game.options", true}, {"a1.b2._c", true},
      {"", false},        {"1abc", false},    {"a..b", false},        {".a", false},
      {"a.", false},      {"a b", false},     {"x=1 y", false},       {"a-b", false},
      {"a[1]", false},    {"a\n", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsIdentifierPath(c.name), c.valid) << c.name;
  // The characters are valid, so only the length, one byte over the limit, can cause the refusal.
  EXPECT_FALSE(IsIdentifierPath(std::string(kMaxConfigNameBytes + 1, 'a').c_str()));
}

TEST_F(ConfigTest, RunningAFileBoxesTheObjectUnderItsGlobalName) {
  LuaConfig* config = Freeze(kSample);
  ASSERT_NE(config, nullptr);
  const std::vector<_byte> image = Image(*config, u"_G.settings");
  delete config;
  // A stand-in of the configuration library.
  ASSERT_TRUE(Run("hosts = {} setmetatable(_G, {hosts, __index = function(t, k) return hosts[k] end}) "
                  "__luaconf = {box = function(host) return {host = host} end}"));
  Variable out;
  // The frozen object is already deleted, so whatever the script sees comes from the image alone.
  scripts.RunBuffer(out, image.data(), _dword(image.size()), u"game.cfg", _SCRIPT_RESULT_DROP);
  EXPECT_EQ(LastError(), u"");
  ASSERT_EQ(scripts.ConfigCount(), 1u);
  // rawget skips the __index fallback set above, so this proves the boxed object was stored in _G
  // itself under the name.
  EXPECT_EQ(Str(Eval("return type(rawget(_G, 'settings').host)").Text()), u"userdata");
  lua_getglobal(State(), "settings");
  lua_getfield(State(), -1, "host");
  // The host given to box is the root node of the configuration the manager keeps, not a copy, so
  // the script's pointer depends on that configuration staying alive.
  EXPECT_EQ(lua_touserdata(State(), -1), scripts.Config(0)->Root());
  lua_pop(State(), 2);
  EXPECT_TRUE(Run("setmetatable(_G, nil)"));
}

TEST_F(ConfigTest, DottedNamesAreFieldPaths) {
  LuaConfig* config = Freeze("return {1}");
  ASSERT_NE(config, nullptr);
  const std::vector<_byte> image = Image(*config, u"_G.game.settings");
  delete config;
  ASSERT_TRUE(Run("hosts = {} setmetatable(_G, {hosts}) "
                  "game = setmetatable({}, {__index = function(t, k) return hosts['game.' .. k] end}) "
                  "__luaconf = {box = function(host) return {host = host} end}"));
  Variable out;
  scripts.RunBuffer(out, image.data(), _dword(image.size()), u"game.cfg", _SCRIPT_RESULT_DROP);
  EXPECT_EQ(LastError(), u"");
  // The name game.settings is split at the dot: the object lands as field settings of the table
  // game, again checked without __index.
  EXPECT_EQ(Str(Eval("return type(rawget(game, 'settings').host)").Text()), u"userdata");
  EXPECT_TRUE(Run("setmetatable(_G, nil)"));
}

TEST_F(ConfigTest, LoadingNeverTurnsTheNameIntoCode) {
  // Without the library the load is a logged script error.
  LuaConfig* config = Freeze("return {1}");
  ASSERT_NE(config, nullptr);
  std::vector<_byte> image = Image(*config, u"plain");
  Variable out;
  scripts.RunBuffer(out, image.data(), _dword(image.size()), u"plain.cfg", _SCRIPT_RESULT_DROP);
  EXPECT_NE(LastError().find(u"no __luaconf library"), std::u16string::npos);
  EXPECT_EQ(Eval("return plain").Type(), _VAR_ANY);

  // A name that is no identifier path is refused before anything runs.
  ASSERT_TRUE(Run("hacked = false __luaconf = {box = function(h) return h end}"));
  // Pasted into a chunk, this name would assign x, set hacked and comment out the rest, so hacked
  // staying false shows it was not run.
  image = Image(*config, u"x = 1 hacked = true --");
  // Counted here because the failed load above may already have added a configuration; only the
  // change matters.
  const size_t before = scripts.ConfigCount();
  scripts.RunBuffer(out, image.data(), _dword(image.size()), u"evil.cfg", _SCRIPT_RESULT_DROP);
  EXPECT_EQ(log.trace.Count(u"[LS] Config name is not an identifier path: x = 1 hacked = true --"), 1u);
  EXPECT_FALSE(Eval("return hacked").Bool());
  EXPECT_EQ(scripts.ConfigCount(), before);
  delete config;
}

TEST_F(ConfigTest, SavingWritesTheFileImage) {
  scripts.SaveConfig(nullptr, u"x", u"unused.cfg");
  EXPECT_EQ(log.trace.Count(u"[LS] Convert config needs a conf object"), 1u);

  LuaConfig* config = Freeze(kSample);
  ASSERT_NE(config, nullptr);
  const std::string path = ::testing::TempDir() + "saved.cfg";
  scripts.SaveConfig(config, u"_G.settings", Utf8Text(path).c_str());
  std::ifstream file(path, std::ios::binary);
  const std::vector<_byte> written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The saved name loses its _G. prefix, so the file equals an image made with the bare name.
  EXPECT_EQ(written, Image(*config, u"settings"));
  // Windows refuses to remove a file that this stream still holds open.
  file.close();
  std::remove(path.c_str());

  // The parent of this path is a file: it cannot be created.
  std::ofstream(path, std::ios::binary) << "x";
#ifdef _WIN32
  const std::string inside = path + "\\inner.cfg";
#else
  const std::string inside = path + "/inner.cfg";
#endif
  scripts.SaveConfig(config, u"settings", Utf8Text(inside).c_str());
  EXPECT_EQ(log.trace.Count(u"[LS] Can't create file for saving config"), 1u);
  std::remove(path.c_str());
  delete config;
}
