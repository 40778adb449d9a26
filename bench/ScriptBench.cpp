// The launcher's script binding against minimal hand-written lua_CFunction
// bindings of the same operations, in the same script state: a property
// read (`_launcher.width`) and a method call (`_launcher:abort()`).
//
// The hand-written object is a table with a metatable whose "__index" is a
// C function: it compares the key and pushes LauncherState's width, or
// looks the key up in a table of methods (an object with properties must
// resolve its methods this way too). A second method reference resolves
// the method through a plain "__index" table, the cheapest form of all.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "RatioTimer.h"
#include "engine/script/LuaScriptManager.h"
#include "launcher/core/LauncherState.h"
#include "script/launcher/LauncherScriptApi.h"

namespace {

using namespace Orvex;

constexpr int kCalls = 20000;

int HandAbort(lua_State* state) {
  LauncherState::Get().mAbort = _true;
  lua_settop(state, 1);
  return 1;
}

// "__index" of the hand-written object; upvalue 1 is its methods table.
int HandIndex(lua_State* state) {
  const char* key = lua_tostring(state, 2);
  if (key != nullptr && std::strcmp(key, "width") == 0) {
    lua_pushinteger(state, LauncherState::Get().mWidth);
    return 1;
  }
  lua_pushvalue(state, 2);
  lua_rawget(state, lua_upvalueindex(1));
  return 1;
}

class ScriptBench {
 public:
  ScriptBench() {
    RegisterLauncherScriptApi(mScripts);
    lua_State* state = mScripts.GetLuaState();
    // hand: properties and methods through a C "__index".
    lua_newtable(state);
    lua_newtable(state);
    lua_newtable(state);
    lua_pushcfunction(state, HandAbort);
    lua_setfield(state, -2, "abort");
    lua_pushcclosure(state, HandIndex, 1);
    lua_setfield(state, -2, "__index");
    lua_setmetatable(state, -2);
    lua_setglobal(state, "hand");
    // plain: methods only, through an "__index" table.
    lua_newtable(state);
    lua_newtable(state);
    lua_newtable(state);
    lua_pushcfunction(state, HandAbort);
    lua_setfield(state, -2, "abort");
    lua_setfield(state, -2, "__index");
    lua_setmetatable(state, -2);
    lua_setglobal(state, "plain");
  }
  ~ScriptBench() { LauncherState::Get().mAbort = _false; }

  // A compiled loop of kCalls operations, run by Call.
  int Compile(const char* body) {
    lua_State* state = mScripts.GetLuaState();
    char code[256];
    std::snprintf(code, sizeof(code), "local o = ... local w for i = 1, %d do %s end return w", kCalls, body);
    luaL_loadstring(state, code);
    return luaL_ref(state, LUA_REGISTRYINDEX);
  }
  void Call(int chunk, const char* object) {
    lua_State* state = mScripts.GetLuaState();
    lua_rawgeti(state, LUA_REGISTRYINDEX, chunk);
    lua_getglobal(state, object);
    if (lua_pcall(state, 1, 1, 0) != 0) std::abort();
    benchmark::DoNotOptimize(lua_tonumber(state, -1));
    lua_pop(state, 1);
  }

 private:
  LuaScriptManager mScripts;
};

// Our operation against a reference; "net_ratio" also takes the loop
// itself (timed alone in the same run) out of both sides.
void Compare(benchmark::State& state, const char* body, const char* reference) {
  ScriptBench bench;
  const int chunk = bench.Compile(body);
  RunAgainstReference(
      state, [&] { bench.Call(chunk, "_launcher"); }, [&] { bench.Call(chunk, reference); });
  const int empty = bench.Compile("w = i");
  const auto start = std::chrono::steady_clock::now();
  const int runs = 20;
  for (int i = 0; i < runs; ++i) bench.Call(empty, "_launcher");
  const double loopMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / runs;
  const double ours = state.counters["ours_ms"] - loopMs;
  const double floor = state.counters["reference_ms"] - loopMs;
  state.counters["loop_ms"] = loopMs;
  state.counters["net_ratio"] = ours > 0 ? floor / ours : 0;
}

void PropertyRead(benchmark::State& state) { Compare(state, "w = o.width", "hand"); }
BENCHMARK(PropertyRead)->Unit(benchmark::kMillisecond);

void MethodCall(benchmark::State& state) { Compare(state, "o:abort()", "hand"); }
BENCHMARK(MethodCall)->Unit(benchmark::kMillisecond);

void MethodCallAgainstPlainTable(benchmark::State& state) { Compare(state, "o:abort()", "plain"); }
BENCHMARK(MethodCallAgainstPlainTable)->Unit(benchmark::kMillisecond);

}  // namespace
