/*
 * Times script and native functions and reports the slow ones. InstallHook registers the manager
 * and sets a debug hook, which passes call and return events to ProfileHook; native functions are
 * bracketed by BeginNativeProfile and EndNativeProfile instead. Both routes keep their records in
 * mProfile and push pointers to them on mProfStack, and EndProfileEntry pops the top one and adds
 * the elapsed time. DumpProfile prints the totals and starts the counts afresh.
 */
#include <lua.hpp>

#include <algorithm>

#include "engine/common/Assert.h"
#include "engine/common/Memory.h"
#include "engine/common/Print.h"
#include "engine/common/StringEncoding.h"
#include "engine/platform/Clock.h"
#include "engine/script/LuaScriptManager.h"

namespace Orvex {

namespace {

const _dword kDumpLines = 100;

// Where the hook finds its manager: registry[light userdata &kHookKey].
const char kHookKey = 0;

// The registry is shared by all coroutines of a state, so the manager is found whichever of them
// fires the hook. Null when none was registered.
LuaScriptManager* HookManager(lua_State* state) {
  lua_pushlightuserdata(state, const_cast<char*>(&kHookKey));
  lua_rawget(state, LUA_REGISTRYINDEX);
  void* manager = lua_touserdata(state, -1);
  lua_pop(state, 1);
  return static_cast<LuaScriptManager*>(manager);
}

// The text as the chunk names it: a file or buffer keeps its "@" here
// ("@config.lua"); only the allocation report drops it.
String SourceText(const char* source) {
  if (source == _null) return String();
  _char* wide = StringEncoding::Utf8ToWide(_null, 0, source);
  String text(wide);
  HeapFree(wide);
  return text;
}

const _char* KindOf(_byte cfunc) { return cfunc != 0 ? u"C" : u"Lua"; }
const _char* UnknownSourceOf(_byte cfunc) { return cfunc != 0 ? u"" : u"Unknown"; }

}  // namespace

// Works out the event mask from both settings together, so it has to run again after either
// changes. Profiling alone needs calls and returns, the allocation check adds line events, and
// with both off the hook is removed.
void LuaScriptManager::InstallHook() {
  if (mLuaState == _null) return;
  lua_pushlightuserdata(mLuaState, const_cast<char*>(&kHookKey));
  lua_pushlightuserdata(mLuaState, this);
  lua_rawset(mLuaState, LUA_REGISTRYINDEX);
  int mask = 0;
  if (mProfiling) mask |= LUA_MASKCALL | LUA_MASKRET;
  if (mAllocThreshold > 0) mask |= LUA_MASKCALL | LUA_MASKRET | LUA_MASKLINE;
  lua_sethook(mLuaState, mask != 0 ? Hook : _null, mask, 0);
}

void LuaScriptManager::Hook(lua_State* state, lua_Debug* debug) {
  LuaScriptManager* manager = HookManager(state);
  if (manager == _null) return;
  if (manager->mProfiling && (debug->event == LUA_HOOKCALL || debug->event == LUA_HOOKRET)) {
    manager->ProfileHook(state, debug);
  }
  if (manager->mAllocThreshold > 0) manager->AllocationHook(state, debug);
}

// Switching off drops the open entries, whose ends will no longer be seen, but keeps the collected
// records. The hook is reinstalled last because its mask depends on the flag.
void LuaScriptManager::EnableProfiling(_bool enabled) {
  mProfiling = enabled;
  if (!enabled) {
    while (!mProfStack.IsEmpty()) mProfStack.Pop();
  }
  InstallHook();
}

void LuaScriptManager::ProfileHook(lua_State* state, lua_Debug* debug) {
  // The "f" option pushes the function itself, whose address becomes the key. Two closures made
  // from the same source therefore get separate records.
  if (lua_getinfo(state, "Snf", debug) == 0) return;
  const _bool native = lua_iscfunction(state, -1) != 0;
  const void* key = lua_topointer(state, -1);
  lua_pop(state, 1);
  // Native functions are timed by their thunks.
  if (native) return;
  auto* entry = mProfile.Find(key);
  if (debug->event == LUA_HOOKRET) {
    // Only a return whose call was recorded ends an entry.
    if (entry != _null && !mProfStack.IsEmpty() && mProfStack.Top() == &entry->mValue) EndProfileEntry(_false);
    return;
  }
  if (entry == _null) {
    entry = mProfile.Insert(key);
    if (entry == _null) return;
    ProfileRecord& record = entry->mValue;
    record.mKey = key;
    record.mCFunc = 0;
    // Name and source are taken at the first recorded call only, so a function later called under
    // another name keeps the first. One without a name gets an empty text, and DumpProfile leaves
    // it out.
    record.mName = SourceText(debug->name);
    record.mSource = SourceText(debug->source);
    record.mLine = debug->linedefined;
  }
  ProfileRecord* record = &entry->mValue;
  if (!OV_ASSERT_TEXT(record != _null && record->mCFunc == 0, u"p != _null && p->mCFunc == _false")) return;
  record->mStart = Clock::Counter();
  // The stack points into the map's entries, so a record must stay in place while its call is
  // open.
  mProfStack.Push(record);
}

// Unlike script functions, native ones get no record here: it must already exist under the
// function's address. Without it nothing is pushed, and CallNativeWithChecks notices from the
// unchanged stack length that there is no entry to end.
void LuaScriptManager::BeginNativeProfile(ScriptFunction function) {
  if (!mProfiling) return;
  auto* entry = mProfile.Find(reinterpret_cast<const void*>(function));
  ProfileRecord* record = entry != _null ? &entry->mValue : _null;
  if (!OV_ASSERT_TEXT(record != _null && record->mCFunc != 0, u"p != _null && p->mCFunc")) return;
  record->mStart = Clock::Counter();
  mProfStack.Push(record);
}

void LuaScriptManager::EndNativeProfile() {
  if (mProfiling) EndProfileEntry(_true);
}

void LuaScriptManager::EndProfileEntry(_bool cfunc) {
  if (!OV_ASSERT_TEXT(mProfStack.Length() > 0, u"mProfStack.Length( ) > 0")) return;
  ProfileRecord* record = mProfStack.Top();
  // Popped before the kind is checked, so a mismatch still shortens the stack, and
  // UnwindProfileStack can rely on that to finish.
  mProfStack.Pop();
  if (!OV_ASSERT_TEXT(record != _null && (record->mCFunc != 0) == cfunc, u"p !=_null && p->mCFunc == cfunc")) return;
  const _qword now = Clock::Counter();
  record->mCalls += 1;
  // The time includes that of the functions called in between.
  record->mTotal += now - record->mStart;
  // A threshold below 1 turns the slow call report off. Otherwise only a longer time is reported:
  // with 50, a call of exactly 50 ms passes silently and one of 50.2 ms is printed.
  if (mCostThreshold < 1) return;
  const _double milliseconds = Clock::ElapsedMilliseconds(record->mStart, now);
  if (milliseconds <= _double(mCostThreshold)) return;
  PrintTrace(u"[LS] Cost too much time, threshold is %ld ms", static_cast<long>(mCostThreshold));
  PrintTrace(u"");
  if (!record->mSource.IsEmpty()) {
    PrintTrace(u"  [%ls], %ls, (%ls:%d), cost %3.2f ms", KindOf(record->mCFunc), record->mName.Str(),
               record->mSource.Str(), int(record->mLine), milliseconds);
  } else {
    PrintTrace(u"  [%ls], %ls, (%ls), cost %3.2f ms", KindOf(record->mCFunc), record->mName.Str(),
               UnknownSourceOf(record->mCFunc), milliseconds);
  }
  PrintTrace(u"");
}

// Ends the open entries down to the nearest null, which serves as a marker, and removes the marker
// too. With a, null, b, c on the stack and c on top, c and b are ended and a stays open. Running
// out of entries without meeting a marker fails the assertion.
void LuaScriptManager::UnwindProfileStack() {
  if (!mProfiling) return;
  for (;;) {
    if (mProfStack.IsEmpty()) {
      OV_ASSERT_TEXT(_false, u"finish");
      return;
    }
    if (mProfStack.Top() == _null) {
      mProfStack.Pop();
      return;
    }
    EndProfileEntry(_false);
  }
}

void LuaScriptManager::DumpProfile() {
  if (!mProfiling) return;
  struct Item {
    _double mValue;
    _dword mCalls;
    const ProfileRecord* mRecord;
  };
  Array<Item> totals;
  Array<Item> averages;
  for (auto* entry = mProfile.Head(); entry != _null; entry = entry->Next()) {
    ProfileRecord& record = entry->mValue;
    // Skipping records without calls also keeps the average below from dividing by zero.
    if (record.mName.IsEmpty() || record.mCalls == 0) continue;
    // The total is a sum of counter ticks, converted as if it were a span starting at 0.
    const _double total = Clock::ElapsedMilliseconds(0, record.mTotal);
    totals.Add(Item{total, record.mCalls, &record});
    averages.Add(Item{total / record.mCalls, record.mCalls, &record});
    // Cleared while collecting, so the next dump covers only what follows. The lists must
    // therefore print from their own copies of the numbers, and use the record just for its name
    // and source.
    record.mTotal = 0;
    record.mCalls = 0;
  }
  // Largest first; the stable sort leaves equal values in the order of the map.
  auto larger = [](const Item& a, const Item& b) { return a.mValue > b.mValue; };
  std::stable_sort(totals.begin(), totals.end(), larger);
  std::stable_sort(averages.begin(), averages.end(), larger);

  PrintTrace(u"[LS] Dump lua profile Begin");
  PrintTrace(u"");
  PrintTrace(u"[LS] Order by total call cost (ms)");
  for (_dword i = 0; i < totals.Count() && i < kDumpLines; ++i) {
    const Item& item = totals[i];
    const ProfileRecord& record = *item.mRecord;
    // Computed from the item, as the record's own count is already 0: 30 ms over 4 calls gives 7.5
    // ms.
    const _double average = item.mValue / item.mCalls;
    if (!record.mSource.IsEmpty()) {
      PrintTrace(u"  [%ls], %ls, (%ls:%d), called %d time(s), total call cost %3.2f ms, avg %3.2f ms",
                 KindOf(record.mCFunc), record.mName.Str(), record.mSource.Str(), int(record.mLine),
                 int(item.mCalls), item.mValue, average);
    } else {
      PrintTrace(u"  [%ls], %ls, (%ls), called %d time(s), total call cost %3.2f ms, avg %3.2f ms",
                 KindOf(record.mCFunc), record.mName.Str(), UnknownSourceOf(record.mCFunc), int(item.mCalls),
                 item.mValue, average);
    }
  }
  // With 130 records, 100 lines are printed and this one reports 30 more.
  if (totals.Count() > kDumpLines) PrintTrace(u"  %d more ...", int(totals.Count() - kDumpLines));

  PrintTrace(u"");
  PrintTrace(u"[LS] Order by avg call cost (ms)");
  for (_dword i = 0; i < averages.Count() && i < kDumpLines; ++i) {
    const Item& item = averages[i];
    const ProfileRecord& record = *item.mRecord;
    if (!record.mSource.IsEmpty()) {
      PrintTrace(u"  [%ls], %ls, (%ls:%d), called %d time(s), avg call cost %3.2f ms", KindOf(record.mCFunc),
                 record.mName.Str(), record.mSource.Str(), int(record.mLine), int(item.mCalls), item.mValue);
    } else {
      PrintTrace(u"  [%ls], %ls, (Unknown), called %d time(s), avg call cost %3.2f ms", KindOf(record.mCFunc),
                 record.mName.Str(), int(item.mCalls), item.mValue);
    }
  }
  if (averages.Count() > kDumpLines) PrintTrace(u"  %d more ...", int(averages.Count() - kDumpLines));

  PrintTrace(u"");
  PrintTrace(u"[LS] Dump lua profile finished");
}

}  // namespace Orvex
