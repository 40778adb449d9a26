#pragma once

// The sample loader's behaviour, set by environment variables that are read
// when the game is created:
//
//   ORVEX_SAMPLE_JOURNAL      file that receives one line per call (appended)
//   ORVEX_SAMPLE_FAIL_CREATE  non-empty and not "0": _OrvexCreate answers 0
//   ORVEX_SAMPLE_READY_AFTER  N: _OrvexUpdate reports a frame from its N-th
//                             call on (default 1, the first call)
//   ORVEX_SAMPLE_CONSUME      message numbers, comma-separated (decimal or
//                             0x hexadecimal), that _OrvexMessage consumes
//   ORVEX_SAMPLE_CALL         name|text|text...: a named call (message 1086)
//                             sent to the game window at the first render
//   ORVEX_SAMPLE_FRAMES       file that _OrvexDelete writes the game's frame
//                             count into: "renders=N seconds=S
//                             settled_renders=M settled_seconds=T", S the
//                             time from the first render to the last, M and
//                             T the same from the first render once the
//                             settle time has passed, then
//                             "cpu_renders=K cpu_seconds=C": C the rendering
//                             thread's processor time over K of the settled
//                             frames (read every 16 renders)
//   ORVEX_SAMPLE_SETTLE_MS    the settle time in milliseconds after the first
//                             render (default 1000)
//   ORVEX_SAMPLE_COUNTS       file that _OrvexCreate appends the host
//                             process's resource counts to, one line per
//                             game (ProcessCounts.h), for soak runs

#include <string>
#include <vector>

namespace SampleLoader {

struct Knobs {
  std::wstring mJournal;
  bool mFailCreate = false;
  unsigned mReadyAfter = 1;
  std::vector<unsigned> mConsume;
  std::wstring mCallName;
  std::vector<std::wstring> mCallArguments;
  std::wstring mFramesReport;
  std::wstring mCounts;
  // Milliseconds after the first render before the settled count starts.
  unsigned mSettleMs = 1000;
};

Knobs ReadKnobs();

}  // namespace SampleLoader
