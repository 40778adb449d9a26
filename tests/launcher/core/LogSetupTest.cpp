/*
 * Checks how SetUpLogging chooses between log files, the console and the sinks already in place,
 * going by mc.cfg in the current directory and the [ORVEX-DEBUG] environment variable. Each case
 * runs in a new StartupFixture and is judged by the returned choice, the log files in the data
 * directory and the sinks set in gKernel.
 */
#include "launcher/core/LogSetup.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "engine/common/Kernel.h"
#include "engine/common/LogCapture.h"
#include "engine/common/LogFiles.h"
#include "engine/platform/Environment.h"
#include "launcher/core/StartupFixture.h"

using namespace Orvex;
using Orvex::Testing::StartupFixture;

namespace {

// The process id is part of the name: process 1234 and "Trace" give
// launcher_tests-mc1234-[Trace].log.
std::string LogFile(const char* channel) {
  return "launcher_tests-mc" + std::to_string(::GetCurrentProcessId()) + "-[" + channel + "].log";
}

struct Case {
  const char* name;
  std::string mcCfg;  // empty: no mc.cfg at all
  const char16_t* debugVariable;  // null: not set
  LogChoice expected;
};

}  // namespace

// Only a case-sensitive "mclog" on the first line switches logging on;
// only "[ORVEX-DEBUG]" = "YES" exactly makes it the console.
TEST(LogSetup, SwitchFileAndDebugVariable) {
  // Utf16 writes no byte-order mark, so FF FE is put in front by hand.
  const std::string utf16WithMark = std::string("\xFF\xFE", 2) + StartupFixture::Utf16(u"noautoupgrade,mclog\r\n");
  const Case cases[] = {
      {"first line", "mclog\r\n", nullptr, LogChoice::kFiles},
      {"inside the first line", "noautoupgrade mclog=1", nullptr, LogChoice::kFiles},
      {"UTF-16 with mark", utf16WithMark, nullptr, LogChoice::kFiles},
      {"lower-case yes", "mclog", u"yes", LogChoice::kFiles},
      {"console", "mclog", u"YES", LogChoice::kConsole},
      {"second line", "noautoupgrade\r\nmclog\r\n", u"YES", LogChoice::kUnchanged},
      {"second line after a blank first", "\r\nmclog\r\n", nullptr, LogChoice::kUnchanged},
      {"second line after a bare line feed", "\nmclog", nullptr, LogChoice::kUnchanged},
      {"UTF-8 with mark", "\xEF\xBB\xBFmclog\n", nullptr, LogChoice::kFiles},
      {"capitals", "MCLOG\r\n", nullptr, LogChoice::kUnchanged},
      {"no mc.cfg", "", u"YES", LogChoice::kUnchanged},
  };
  for (const Case& c : cases) {
    StartupFixture fx;
    fx.StartIn("data");
    if (!c.mcCfg.empty()) fx.dir.Put("data/mc.cfg", c.mcCfg);
    ::SetEnvironmentVariableW(L"[ORVEX-DEBUG]", reinterpret_cast<const wchar_t*>(c.debugVariable));
    Testing::LogCapture log;  // puts the sinks back afterwards

    EXPECT_EQ(c.expected, SetUpLogging()) << c.name;
    // Only kFiles may create files; the console and unchanged cases must leave none.
    const bool files = c.expected == LogChoice::kFiles;
    EXPECT_EQ(files, fx.dir.IsFile("data/" + LogFile("Trace"))) << c.name;
    EXPECT_EQ(files, fx.dir.IsFile("data/" + LogFile("Error"))) << c.name;
    if (files) {
      EXPECT_EQ(FileSink, gKernel->GetTraceSink()) << c.name;
    }
    if (c.expected == LogChoice::kConsole) {
      EXPECT_EQ(ConsoleSink, gKernel->GetTraceSink());
      EXPECT_EQ(ConsoleSink, gKernel->GetErrorSink());
    }
    if (c.expected == LogChoice::kUnchanged) {
      // LogCapture put its own sink in before the call, so finding it still there shows that
      // nothing was switched.
      EXPECT_EQ(&Testing::CapturedChannel::Sink, gKernel->GetTraceSink()) << c.name;
    }
    // The log files lie in the fixture's tree, so they are closed before fx is destroyed at the
    // end of the pass.
    CloseLogFiles();
  }
  ::SetEnvironmentVariableW(L"[ORVEX-DEBUG]", nullptr);
}
