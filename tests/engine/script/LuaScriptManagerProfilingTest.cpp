// The script manager's call profiler and allocation tracker.

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include "engine/script/LuaScriptManager.h"
#include "engine/script/ScriptTestSupport.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

// Copies one char per UTF-16 unit, so just ASCII text survives; that is enough for the log lines
// here and lets std::regex, which has no char16_t traits, match them.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// Adds a native function "pause" to the script fixture. It sleeps for its first argument in
// milliseconds, which gives a test a call with a known minimum cost.
class ProfilingTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    scripts.RegisterFunction(
        "pause",
        [](IScriptManager& m, ScriptObject*) {
          std::this_thread::sleep_for(std::chrono::milliseconds(m.GetArgInt32(0)));
          return m.Return();
        },
        nullptr, _false);
  }
  // Runs while the manager and the log are still alive, since gtest destroys the fixture's members
  // after TearDown.
  void TearDown() override { scripts.EnableProfiling(_false); }

  // Lines from the first one equal to `first` on.
  std::vector<std::u16string> LinesFrom(const std::u16string& first) {
    // Stays empty when no line equals the marker, so callers check the size before they index into
    // it.
    std::vector<std::u16string> lines;
    bool started = false;
    for (const auto& line : log.trace.lines) {
      // Once set, the flag stays set, so whatever was logged after the marker is kept too, not
      // just the lines of the dump. Exact size checks on the result therefore also notice stray
      // lines that follow a dump.
      started = started || line == first;
      if (started) lines.push_back(line);
    }
    return lines;
  }
};

}  // namespace

TEST_F(ProfilingTest, SlowCallsAreReportedOncePerCallAboveTheThreshold) {
  // sleep_for waits at least the time given, so a call of slow() costs 80 ms or more and stays
  // clear of the 50 ms threshold set below.
  ASSERT_TRUE(Run("function slow() pause(80) end"));
  scripts.EnableProfiling(_true);
  EXPECT_TRUE(scripts.IsProfiling());
  scripts.SetCostThreshold(50);
  EXPECT_EQ(scripts.GetCostThreshold(), 50);
  // Two calls of slow() make four expected reports: two for the script function and two for the
  // native pause() inside it, because the cost of a call includes what it calls.
  ASSERT_TRUE(Run("slow()\nslow()"));

  const std::regex script(R"(  \[Lua\], slow, \(test:1\), cost \d+\.\d\d ms)");
  const std::regex native(R"(  \[C\], pause, \(\), cost \d+\.\d\d ms)");
  int scriptReports = 0;
  int nativeReports = 0;
  const auto& lines = log.trace.lines;
  for (size_t i = 0; i < lines.size(); ++i) {
    // A report takes four lines: this header, an empty line, the record and another empty line.
    // The loop looks for headers and reads the rest by offset.
    if (lines[i] != u"[LS] Cost too much time, threshold is 50 ms") continue;
    // Must be an ASSERT: it leaves the test before the offsets below could index past the end of
    // the log.
    ASSERT_LT(i + 3, lines.size());
    EXPECT_EQ(lines[i + 1], u"");
    EXPECT_EQ(lines[i + 3], u"");
    // regex_match needs the whole line to fit, so a record of some other function counts for
    // neither pattern.
    scriptReports += std::regex_match(Narrow(lines[i + 2]), script) ? 1 : 0;
    nativeReports += std::regex_match(Narrow(lines[i + 2]), native) ? 1 : 0;
  }
  EXPECT_EQ(scriptReports, 2);
  EXPECT_EQ(nativeReports, 2);

  log.trace.lines.clear();
  // A negative threshold turns the reports off while profiling stays on: the same 80 ms call now
  // logs nothing.
  scripts.SetCostThreshold(-1);
  ASSERT_TRUE(Run("slow()"));
  EXPECT_EQ(log.trace.Count(u"Cost too much time"), 0u);
}

TEST_F(ProfilingTest, DumpListsAtMostAHundredPerSectionAndResetsTheCounters) {
  std::string define;
  std::string call;
  // One function per line gives f1 to f150 a record of their own, 50 more than a section of the
  // dump lists.
  for (int i = 1; i <= 150; ++i) {
    define += "function f" + std::to_string(i) + "() end\n";
    call += "f" + std::to_string(i) + "()\n";
  }
  ASSERT_TRUE(Run(define));
  // Profiling starts after the definitions have run. The dump's "50 more" then means exactly 150
  // records, so the chunk that makes the calls has none of its own.
  scripts.EnableProfiling(_true);
  ASSERT_TRUE(Run(call));
  scripts.DumpProfile();

  std::vector<std::u16string> dump = LinesFrom(u"[LS] Dump lua profile Begin");
  // 209 lines: begin, blank and first heading (3), 100 records, the "more" line (1), blank and
  // second heading (2), 100 records, the "more" line (1), blank and end (2). The indices used
  // below follow from this layout.
  ASSERT_EQ(dump.size(), 3u + 100 + 1 + 2 + 100 + 1 + 2);
  EXPECT_EQ(dump[1], u"");
  EXPECT_EQ(dump[2], u"[LS] Order by total call cost (ms)");
  const std::regex total(
      R"(  \[Lua\], f\d+, \(test:\d+\), called 1 time\(s\), total call cost \d+\.\d\d ms, avg \d+\.\d\d ms)");
  // The text after << is printed on failure and shows the line that did not match.
  for (int i = 3; i < 103; ++i) EXPECT_TRUE(std::regex_match(Narrow(dump[i]), total)) << Narrow(dump[i]);
  EXPECT_EQ(dump[103], u"  50 more ...");
  EXPECT_EQ(dump[104], u"");
  EXPECT_EQ(dump[105], u"[LS] Order by avg call cost (ms)");
  const std::regex average(R"(  \[Lua\], f\d+, \(test:\d+\), called 1 time\(s\), avg call cost \d+\.\d\d ms)");
  for (int i = 106; i < 206; ++i) EXPECT_TRUE(std::regex_match(Narrow(dump[i]), average)) << Narrow(dump[i]);
  EXPECT_EQ(dump[206], u"  50 more ...");
  EXPECT_EQ(dump[207], u"");
  EXPECT_EQ(dump[208], u"[LS] Dump lua profile finished");

  // The counters were reset: a second dump lists nothing.
  log.trace.lines.clear();
  scripts.DumpProfile();
  dump = LinesFrom(u"[LS] Dump lua profile Begin");
  // With no records both headings are still written, but the "more" lines are gone, which leaves
  // seven lines.
  EXPECT_EQ(dump, (std::vector<std::u16string>{u"[LS] Dump lua profile Begin", u"",
                                               u"[LS] Order by total call cost (ms)", u"",
                                               u"[LS] Order by avg call cost (ms)", u"",
                                               u"[LS] Dump lua profile finished"}));
}

TEST_F(ProfilingTest, ErrorsInsideProfiledCallsKeepTheStackBalanced) {
  scripts.EnableProfiling(_true);
  // The recursive call is not a tail call, so the frames for n = 5 down to 0 are all open when
  // error() unwinds them and none of them returns normally.
  ASSERT_TRUE(Run("function deep(n) if n == 0 then error('bottom') end deep(n - 1) end"));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Run("deep(5)"));
  // A normal call after the three failures shows that the profiler still pairs entries with exits.
  ASSERT_TRUE(Run("function ok() return 1 end ok()"));
  EXPECT_EQ(log.error.Count(u"Assertion Failed"), 0u);
  scripts.DumpProfile();
  // deep(5) enters the function 6 times, and three runs make 18: calls ended by an error are
  // counted as well. The record is found twice because both sections of the dump list it.
  EXPECT_EQ(log.trace.Count(u"  [Lua], deep, (test:1), called 18 time(s)"), 2u);
}

// Records name their source as the chunk does: a buffer's chunk name keeps
// its "@", a string chunk's name stands as it is.
TEST_F(ProfilingTest, RecordsNameTheirSourceAsTheChunkDoes) {
  scripts.EnableProfiling(_true);
  const char kChunk[] = "local x = 1\n\nfunction configured() return x end\nconfigured()\n";
  Variable out;
  // sizeof counts the terminating null, which is not part of the script; hence the - 1.
  scripts.RunBuffer(out, kChunk, sizeof(kChunk) - 1, u"config.lua", _SCRIPT_RESULT_DROP);
  ASSERT_TRUE(Run("function inline() return 2 end inline()"));
  scripts.DumpProfile();
  EXPECT_EQ(log.trace.Count(u"  [Lua], configured, (@config.lua:3), called 1 time(s)"), 2u);
  EXPECT_EQ(log.trace.Count(u"  [Lua], inline, (test:1), called 1 time(s)"), 2u);
}

TEST_F(ProfilingTest, AllocationsAreAttributedToScriptLines) {
  scripts.TrackAllocations(1);
  const char kChunk[] = "local t = {}\nfor i = 1, 2000 do t[i] = {i} end\nreturn #t\n";
  Variable out;
  scripts.RunBuffer(out, kChunk, sizeof(kChunk) - 1, u"alloc.lua", _SCRIPT_RESULT_DROP);
  // Switching the tracking off is what writes the dump, so the log is read after this call.
  scripts.TrackAllocations(0);

  const std::vector<std::u16string> dump = LinesFrom(u"[LS] Dump Lua Alloc Begin");
  ASSERT_GE(dump.size(), 3u);
  EXPECT_EQ(dump[1], u"[LS] Order by total alloc size (byte)");
  EXPECT_EQ(dump.back(), u"[LS] Dump Lua Alloc End");
  // The fields are source, total size, number of allocations and average size, with two tabs after
  // the source and one between the numbers.
  const std::regex line(R"((.*)\t\t(-?\d+)\t(\d+)\t(-?\d+))");
  bool found = false;
  // Starts at the largest signed 32-bit value, so the first total sets the bound for the next.
  long previous = 0x7FFFFFFF;
  // Starts after the two heading lines and stops before the last line, the end marker, which the
  // pattern would not match.
  for (size_t i = 2; i + 1 < dump.size(); ++i) {
    std::smatch parts;
    const std::string text = Narrow(dump[i]);
    ASSERT_TRUE(std::regex_match(text, parts, line)) << text;
    const long total = std::stol(parts[2]);
    const long count = std::stol(parts[3]);
    EXPECT_GE(total, 1);
    EXPECT_LE(total, previous);  // largest first
    previous = total;
    // The average is a whole number with the fraction cut off: 100 bytes in 3 allocations give 33.
    EXPECT_EQ(std::stol(parts[4]), total / count);
    // rfind with position 0 tests for a prefix, so text may follow the line number. The bound is
    // 32000 bytes, or 16 for each of the 2000 tables.
    if (parts[1].str().rfind("alloc.lua:2:", 0) == 0 && total > 2000 * 16) found = true;
  }
  EXPECT_TRUE(found);

  // Tracking is off again and the table is empty.
  log.trace.lines.clear();
  scripts.TrackAllocations(0);
  // Begin, heading and end remain when nothing is recorded.
  EXPECT_EQ(LinesFrom(u"[LS] Dump Lua Alloc Begin").size(), 3u);
}
