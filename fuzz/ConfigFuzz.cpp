// libFuzzer target: "LUC1" configuration files. Whatever loads must thaw
// into a script table, and the image written from it must load back into
// the same tree (its image is then the same again).

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/common/Print.h"
#include "engine/script/LuaConfig.h"

using namespace Orvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  SetPrintEnabled(_false);
  LuaConfig* config = LuaConfig::Load(data, _dword(size));
  if (config == nullptr) return 0;

  lua_State* state = luaL_newstate();
  if (state != nullptr) {
    config->PushTable(state);
    lua_close(state);
  }

  Array<_byte> first;
  config->Serialize(u"fuzz", first);
  LuaConfig* again = LuaConfig::Load(first.begin(), first.Count());
  if (again == nullptr) __builtin_trap();
  Array<_byte> second;
  again->Serialize(u"fuzz", second);
  if (second.Count() != first.Count() || std::memcmp(first.begin(), second.begin(), first.Count()) != 0) {
    __builtin_trap();
  }
  delete again;
  delete config;
  return 0;
}
