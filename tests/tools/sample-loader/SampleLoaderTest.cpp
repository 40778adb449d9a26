// The sample loader driven through its exports on a real window, as a
// launcher drives it: the journal's order and arguments, the knobs, the
// pattern it paints and the named call it sends.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/common/Array.h"
#include "engine/common/Variable.h"
#include "launcher/core/NamedCall.h"

namespace {

using CreateFn = int(__cdecl*)(HWND, const wchar_t*, const wchar_t*, const wchar_t*, int);
using SetupFn = void(__cdecl*)(const wchar_t*, const wchar_t*);
using UpdateFn = int(__cdecl*)(HWND, unsigned);
using RenderFn = void(__cdecl*)(HWND);
using MessageFn = int(__cdecl*)(HWND, unsigned, WPARAM, LPARAM);
using DeleteFn = void(__cdecl*)(HWND);

// The loader's settings are environment variables, which belong to the whole process. SetUp and
// TearDown both clear this list, so a knob missing from it would leak from one test into the next.
const wchar_t* const kKnobs[] = {L"ORVEX_SAMPLE_JOURNAL", L"ORVEX_SAMPLE_FAIL_CREATE", L"ORVEX_SAMPLE_READY_AFTER",
                                 L"ORVEX_SAMPLE_CONSUME", L"ORVEX_SAMPLE_CALL", L"ORVEX_SAMPLE_FRAMES",
                                 L"ORVEX_SAMPLE_SETTLE_MS"};

// Widens char by char, which is correct for ASCII text only.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// A missing export comes back as a null pointer, which SetUp checks for all six functions at once.
template <class Function>
Function Export(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

// The DLL loaded afresh for each test, its exports looked up by their exact
// names, and the knobs cleared again afterwards.
class SampleLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = std::string(ORVEX_BINARY_DIR) + "/sample-loader/sample-loader.dll";
    wchar_t folder[MAX_PATH];
    ::GetTempPathW(MAX_PATH, folder);
    // The test's name in the path keeps the tests' journals apart. GetTempPathW ends its result
    // with a backslash, so none is added.
    mJournal = std::wstring(folder) + L"orvex-sample-journal-" +
               Wide(::testing::UnitTest::GetInstance()->current_test_info()->name()) + L".txt";
    ::DeleteFileW(mJournal.c_str());
    for (const wchar_t* knob : kKnobs) ::SetEnvironmentVariableW(knob, nullptr);

    // The class is never unregistered, so from the second test in a process on this registration
    // fails and the existing class is used. Its result is ignored for that reason; the window's
    // own check decides.
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = &SampleLoaderTest::WindowProc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"OrvexSampleLoaderTest";
    ::RegisterClassW(&windowClass);
    // A popup without a frame, so the client area is the full 320 by 120 pixels and the pixel test
    // can read right across it. Messages sent during creation arrive before the test pointer is
    // stored and go to the default handler.
    mWindow = ::CreateWindowExW(0, L"OrvexSampleLoaderTest", L"game", WS_POPUP | WS_VISIBLE, 0, 0, 320, 120, nullptr,
                                nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(mWindow, nullptr);
    ::SetWindowLongPtrW(mWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

    mModule = ::LoadLibraryW(Wide(path).c_str());
    ASSERT_NE(mModule, nullptr) << path;
    mCreate = Export<CreateFn>(mModule, "_OrvexCreate");
    mSetup = Export<SetupFn>(mModule, "_OrvexSetup");
    mUpdate = Export<UpdateFn>(mModule, "_OrvexUpdate");
    mRender = Export<RenderFn>(mModule, "_OrvexRender");
    mMessage = Export<MessageFn>(mModule, "_OrvexMessage");
    mDelete = Export<DeleteFn>(mModule, "_OrvexDelete");
    ASSERT_TRUE(mCreate && mSetup && mUpdate && mRender && mMessage && mDelete);
    // Only its presence is checked; these tests never call it.
    EXPECT_NE(::GetProcAddress(mModule, "_OrvexProgress"), nullptr);
  }

  // Runs even if SetUp stopped at a failed ASSERT, hence the null checks. The library goes first,
  // while its window still exists, and unloading it discards its state so that the next test
  // starts from a fresh load.
  void TearDown() override {
    if (mModule != nullptr) ::FreeLibrary(mModule);
    if (mWindow != nullptr) ::DestroyWindow(mWindow);
    for (const wchar_t* knob : kKnobs) ::SetEnvironmentVariableW(knob, nullptr);
    ::DeleteFileW(mJournal.c_str());
  }

  // A null value removes the variable, which is different from setting it to "0".
  void Knob(const wchar_t* name, const wchar_t* value) { ::SetEnvironmentVariableW(name, value); }

  // The journal's lines without their "<sequence> thread=<id> " prefix,
  // after checking that prefix: sequence from 1, the caller's thread.
  std::vector<std::string> Calls() {
    std::ifstream in(std::filesystem::path(mJournal), std::ios::binary);
    std::vector<std::string> calls;
    std::string line;
    const std::string thread = " thread=" + std::to_string(::GetCurrentThreadId()) + " ";
    while (std::getline(in, line)) {
      // The expected number comes from the lines read so far, so a lost, repeated or reordered
      // line fails. The third line, for example, has to begin with "3 thread=" and this thread's
      // id.
      const std::string prefix = std::to_string(calls.size() + 1) + thread;
      EXPECT_EQ(line.compare(0, prefix.size(), prefix), 0) << line;
      // A line shorter than its prefix is kept whole, since substr throws when it starts behind
      // the end; the failure is already recorded above.
      calls.push_back(line.size() >= prefix.size() ? line.substr(prefix.size()) : line);
    }
    return calls;
  }

  // Formats the handle as the journal does: lower-case hex with 0x. The # flag leaves that prefix
  // off for zero, which is why zero parameters appear as plain 0 in the expected lines.
  std::string Window() const {
    char text[32];
    std::snprintf(text, sizeof(text), "%#llx", reinterpret_cast<unsigned long long>(mWindow));
    return text;
  }

  // Plays the launcher's part: message 1086 carries the call's name in the first parameter and a
  // NamedCall in the second. Everything else, and anything that arrives before the test pointer is
  // stored, gets default handling.
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM first, LPARAM second) {
    auto* test = reinterpret_cast<SampleLoaderTest*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (test != nullptr && message == 1086) {
      test->mCallName = reinterpret_cast<const wchar_t*>(first);
      auto* call = reinterpret_cast<Orvex::NamedCall*>(second);
      test->mCallTexts.clear();
      // The texts are copied while the message is being handled, because the call object belongs
      // to the sender and the test looks at them only afterwards.
      for (const Orvex::Variable& argument : call->mArguments) {
        test->mCallTexts.push_back(std::u16string(argument.Text().Str()));
      }
      ++test->mCalls;
      // The result is optional. The boolean set here and the return value of 1 are separate
      // answers, and the journal shows both, as "result=true" and "answer=1".
      if (call->mResult != nullptr) {
        call->mResult->Reset(u"", Orvex::_VAR_BOOL);
        call->mResult->SetBool(Orvex::_true);
      }
      return 1;
    }
    return ::DefWindowProcW(window, message, first, second);
  }

  HWND mWindow = nullptr;
  HMODULE mModule = nullptr;
  std::wstring mJournal;
  CreateFn mCreate = nullptr;
  SetupFn mSetup = nullptr;
  UpdateFn mUpdate = nullptr;
  RenderFn mRender = nullptr;
  MessageFn mMessage = nullptr;
  DeleteFn mDelete = nullptr;
  // What the latest named call contained and how many came in, filled by WindowProc and read by
  // the tests once the render that sent it has returned.
  std::wstring mCallName;
  std::vector<std::u16string> mCallTexts;
  int mCalls = 0;
};

TEST_F(SampleLoaderTest, TheJournalKeepsEveryCallInOrderWithItsArgumentsAndTheKnobsShapeTheAnswers) {
  Knob(L"ORVEX_SAMPLE_JOURNAL", mJournal.c_str());
  Knob(L"ORVEX_SAMPLE_READY_AFTER", L"3");
  Knob(L"ORVEX_SAMPLE_CONSUME", L"513, 0x100,junk");
  EXPECT_EQ(mCreate(mWindow, L"", L"", L"", 1), 1);
  mSetup(L"server", L"5");
  mSetup(L"say \"hi\"\\", L"\x4E2D\t");
  EXPECT_EQ(mUpdate(mWindow, 16), 0);
  EXPECT_EQ(mUpdate(mWindow, 17), 0);
  EXPECT_EQ(mUpdate(mWindow, 4294967295u), 1);
  mRender(mWindow);
  EXPECT_EQ(mMessage(mWindow, 513, 1, 0x640064), 1);
  EXPECT_EQ(mMessage(mWindow, 512, 0, 0), 0);
  EXPECT_EQ(mMessage(mWindow, 256, 0x41, 0), 1);
  mDelete(mWindow);

  const std::string w = Window();
  const std::vector<std::string> expected = {
      "_OrvexCreate window=" + w + " first=\"\" second=\"\" third=\"\" flag=1 -> 1",
      "_OrvexSetup name=\"server\" value=\"5\"",
      "_OrvexSetup name=\"say \\\"hi\\\"\\\\\" value=\"\xE4\xB8\xAD\\x09\"",
      "_OrvexUpdate window=" + w + " elapsed=16 -> 0",
      "_OrvexUpdate window=" + w + " elapsed=17 -> 0",
      "_OrvexUpdate window=" + w + " elapsed=4294967295 -> 1",
      "_OrvexRender window=" + w + " frame=0",
      "_OrvexMessage window=" + w + " message=513 first=0x1 second=0x640064 -> 1",
      "_OrvexMessage window=" + w + " message=512 first=0 second=0 -> 0",
      "_OrvexMessage window=" + w + " message=256 first=0x41 second=0 -> 1",
      "_OrvexDelete window=" + w + " updates=3 frames=1 alive=1",
  };
  EXPECT_EQ(Calls(), expected);
  EXPECT_EQ(mCalls, 0);  // no named call asked for
}

TEST_F(SampleLoaderTest, ARefusedCreationNeverReportsAFrameAndZeroMeansNoRefusal) {
  Knob(L"ORVEX_SAMPLE_JOURNAL", mJournal.c_str());
  Knob(L"ORVEX_SAMPLE_FAIL_CREATE", L"1");
  EXPECT_EQ(mCreate(mWindow, L"", L"", L"", 1), 0);
  // With READY_AFTER unset, an accepted game reports a frame on its first update, so five zeros
  // show that the refusal persists.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(mUpdate(mWindow, 10), 0);
  // A new game in the same module reads the knobs again.
  Knob(L"ORVEX_SAMPLE_FAIL_CREATE", L"0");
  Knob(L"ORVEX_SAMPLE_READY_AFTER", L"0");
  EXPECT_EQ(mCreate(mWindow, L"", L"", L"", 1), 1);
  EXPECT_EQ(mUpdate(mWindow, 10), 1);
  const std::vector<std::string> calls = Calls();
  // One creation, five updates, a second creation and one update make eight lines, which puts the
  // second game at indexes 6 and 7. The numbering runs on across both games.
  ASSERT_EQ(calls.size(), 8u);
  EXPECT_NE(calls[0].find("flag=1 -> 0"), std::string::npos) << calls[0];
  EXPECT_NE(calls[6].find("flag=1 -> 1"), std::string::npos) << calls[6];
  EXPECT_NE(calls[7].find("elapsed=10 -> 1"), std::string::npos) << calls[7];
}

TEST_F(SampleLoaderTest, TheFirstRenderSendsTheNamedCallOnceAndRecordsTheLaunchersAnswer) {
  Knob(L"ORVEX_SAMPLE_JOURNAL", mJournal.c_str());
  // Fields are separated by bars: the name first, then the arguments. The bar at the end adds a
  // second, empty argument, which has to arrive and not be dropped.
  Knob(L"ORVEX_SAMPLE_CALL", L"refresh|http://games.test/a?b=1|");
  ASSERT_EQ(mCreate(mWindow, L"", L"", L"", 1), 1);
  ASSERT_EQ(mUpdate(mWindow, 1), 1);
  mRender(mWindow);
  // The second render must not send the call again, so the count stays at 1.
  mRender(mWindow);
  EXPECT_EQ(mCalls, 1);
  EXPECT_EQ(mCallName, L"refresh");
  EXPECT_EQ(mCallTexts, (std::vector<std::u16string>{u"http://games.test/a?b=1", u""}));
  const std::vector<std::string> calls = Calls();
  // Create, update, render, the call, render. The call has a line of its own, placed before that
  // of the second render.
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[3], "call \"refresh\" arguments=2 answer=1 result=true");
  EXPECT_EQ(calls[4].rfind("_OrvexRender", 0), 0u) << calls[4];
}

TEST_F(SampleLoaderTest, WithoutAJournalFileNothingIsWritten) {
  EXPECT_EQ(mCreate(mWindow, L"", L"", L"", 1), 1);
  mSetup(L"a", L"1");
  mDelete(mWindow);
  // SetUp deleted any earlier file of this name, so one found here could only come from this
  // test's calls.
  EXPECT_EQ(::GetFileAttributesW(mJournal.c_str()), INVALID_FILE_ATTRIBUTES);
}

// The frame count for a frame-rate measurement: rewritten by every game's
// end, the seconds spanning first to last render; an unwritable file is
// noted in the journal.
TEST_F(SampleLoaderTest, TheEndOfAGameWritesItsRendersAndTheirSpan) {
  const std::wstring report = mJournal + L".frames";
  ::DeleteFileW(report.c_str());
  auto read = [&]() {
    std::ifstream in(std::filesystem::path(report), std::ios::binary);
    std::string text;
    std::getline(in, text);
    return text;
  };
  Knob(L"ORVEX_SAMPLE_JOURNAL", mJournal.c_str());
  Knob(L"ORVEX_SAMPLE_FRAMES", report.c_str());
  Knob(L"ORVEX_SAMPLE_SETTLE_MS", L"40");
  ASSERT_EQ(mCreate(mWindow, L"", L"", L"", 1), 1);
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(mUpdate(mWindow, 1), 1);
    mRender(mWindow);
    if (i < 2) ::Sleep(60);
  }
  mDelete(mWindow);
  unsigned renders = 0;
  double seconds = -1;
  unsigned settled = 0;
  double settledSeconds = -1;
  ASSERT_EQ(std::sscanf(read().c_str(), "renders=%u seconds=%lf settled_renders=%u settled_seconds=%lf", &renders,
                        &seconds, &settled, &settledSeconds),
            4)
      << read();
  EXPECT_EQ(renders, 4u);
  EXPECT_GE(seconds, 0.11);  // at least the two pauses
  // Settled from the second render on, which came after the settle time.
  EXPECT_EQ(settled, 3u);
  EXPECT_GE(settledSeconds, 0.05);
  EXPECT_LT(settledSeconds, seconds);
  Knob(L"ORVEX_SAMPLE_SETTLE_MS", nullptr);

  // A second game without renders replaces the report.
  ASSERT_EQ(mCreate(mWindow, L"", L"", L"", 1), 1);
  mDelete(mWindow);
  EXPECT_EQ(read(), "renders=0 seconds=0.000000 settled_renders=0 settled_seconds=0.000000 cpu_renders=0 "
                    "cpu_seconds=0.000000");

  Knob(L"ORVEX_SAMPLE_FRAMES", L"C:\\no such folder\\frames.txt");
  ASSERT_EQ(mCreate(mWindow, L"", L"", L"", 1), 1);
  mDelete(mWindow);
  const std::vector<std::string> calls = Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), "frames report not written: \"C:\\\\no such folder\\\\frames.txt\"");
  ::DeleteFileW(report.c_str());
}

// The settled frames' processor time is the rendering thread's own: frames
// that wait cost next to nothing, frames that compute cost what they compute.
TEST_F(SampleLoaderTest, TheFramesReportGivesTheRenderingThreadsProcessorTime) {
  const std::wstring report = mJournal + L".frames";
  Knob(L"ORVEX_SAMPLE_FRAMES", report.c_str());
  Knob(L"ORVEX_SAMPLE_SETTLE_MS", L"0");
  struct Case {
    bool busy;  // each frame spins for 8 ms, else sleeps for as long
  };
  for (const Case& c : {Case{true}, Case{false}}) {
    SCOPED_TRACE(c.busy ? "busy frames" : "waiting frames");
    ASSERT_EQ(mCreate(mWindow, L"", L"", L"", 1), 1);
    for (int i = 0; i < 40; ++i) {
      ASSERT_EQ(mUpdate(mWindow, 1), 1);
      mRender(mWindow);
      if (c.busy) {
        const DWORD until = ::GetTickCount() + 8;
        volatile unsigned spin = 0;
        while (int(::GetTickCount() - until) < 0) spin = spin + 1;
      } else {
        ::Sleep(8);
      }
    }
    mDelete(mWindow);
    std::ifstream in(std::filesystem::path(report), std::ios::binary);
    std::string text;
    std::getline(in, text);
    unsigned renders = 0, settled = 0, cpuRenders = 0;
    double seconds = 0, settledSeconds = 0, cpuSeconds = -1;
    ASSERT_EQ(std::sscanf(text.c_str(),
                          "renders=%u seconds=%lf settled_renders=%u settled_seconds=%lf cpu_renders=%u "
                          "cpu_seconds=%lf",
                          &renders, &seconds, &settled, &settledSeconds, &cpuRenders, &cpuSeconds),
              6)
        << text;
    // Read every 16 renders: the 32 settled frames before the last reading.
    EXPECT_EQ(cpuRenders, 32u);
    if (c.busy) {
      EXPECT_GE(cpuSeconds, 0.15) << text;  // 32 frames of 8 ms, less a tick
      EXPECT_LE(cpuSeconds, settledSeconds + 0.05) << text;
    } else {
      EXPECT_LT(cpuSeconds, 0.1) << text;
      EXPECT_GE(settledSeconds, 0.25) << text;
    }
  }
  ::DeleteFileW(report.c_str());
}

TEST_F(SampleLoaderTest, RenderPaintsAPatternThatMovesFromFrameToFrame) {
  ASSERT_EQ(mCreate(mWindow, L"", L"", L"", 1), 1);
  ASSERT_EQ(mUpdate(mWindow, 1), 1);
  // One row of the window's pixels after each of two frames.
  auto row = [&]() {
    // Reads back what is really on the window, every second pixel along row 5, 160 samples in all.
    // The device context is released again on each call.
    HDC dc = ::GetDC(mWindow);
    std::vector<COLORREF> pixels;
    for (int x = 0; x < 320; x += 2) pixels.push_back(::GetPixel(dc, x, 5));
    ::ReleaseDC(mWindow, dc);
    return pixels;
  };
  mRender(mWindow);
  ::GdiFlush();
  // GDI may hold drawing calls back in a batch per thread; the flush before this line makes sure
  // the frame is painted before it is sampled.
  const std::vector<COLORREF> first = row();
  mRender(mWindow);
  ::GdiFlush();
  const std::vector<COLORREF> second = row();
  // Several colours (bands, not a plain fill), and the bands moved.
  std::vector<COLORREF> colours;
  for (COLORREF c : first) {
    if (std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
  }
  EXPECT_GE(colours.size(), 3u);
  // The whole rows are compared in order, so the same colours in shifted places count as
  // different.
  EXPECT_NE(first, second);
  EXPECT_NE(std::find(first.begin(), first.end(), RGB(0x2e, 0x75, 0xb6)), first.end());
}

}  // namespace
