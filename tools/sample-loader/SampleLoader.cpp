// A sample loader: the reference for the seven entry points. It draws a
// moving pattern as its "game", writes every call to a journal and is
// steered by the environment variables of Knobs.h.

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/common/Variable.h"
#include "launcher/core/NamedCall.h"
#include "tools/sample-loader/Journal.h"
#include "tools/sample-loader/ProcessCounts.h"
#include "tools/sample-loader/Knobs.h"
#include "tools/sample-loader/LoaderExports.h"
#include "tools/sample-loader/Pattern.h"

namespace SampleLoader {

namespace {

constexpr UINT kNamedCallMessage = 1086;

struct Game {
  Knobs mKnobs;
  Journal mJournal;
  bool mCreated = false;
  bool mCallSent = false;
  unsigned mUpdates = 0;
  unsigned mFrames = 0;
  // Performance counter readings at the first and the latest render.
  long long mFirstRender = 0;
  long long mLastRender = 0;
  // The same from the first render once the host has settled (the settle
  // time after the first render): what a steady frame rate is read from.
  unsigned mSettledFrames = 0;
  long long mFirstSettled = 0;
  // The rendering thread's processor time at the first settled render and
  // at the latest mark, and the settled frames between the two: the cost of
  // a frame, which a busy machine changes far less than the frame rate.
  double mFirstSettledCpu = 0;
  double mMarkCpu = 0;
  unsigned mMarkFrames = 0;
};

// Renders between two readings of the thread's processor time: each reading
// is a call into Wine's server.
constexpr unsigned kCpuMarkEvery = 16;

Game& TheGame() {
  static Game game;
  return game;
}

unsigned long long Handle(HWND window) { return reinterpret_cast<unsigned long long>(window); }

// The named call of ORVEX_SAMPLE_CALL, once: text arguments and a result
// slot that the launcher may fill.
void SendNamedCall(HWND window) {
  Game& game = TheGame();
  if (game.mCallSent || game.mKnobs.mCallName.empty()) return;
  game.mCallSent = true;
  Orvex::NamedCall call;
  for (const std::wstring& text : game.mKnobs.mCallArguments) {
    Orvex::Variable argument(u"", Orvex::_VAR_STRING);
    argument.SetText(reinterpret_cast<const char16_t*>(text.c_str()));
    call.mArguments.Add(argument);
  }
  Orvex::Variable result;
  call.mResult = &result;
  const LRESULT answer = ::SendMessageW(window, kNamedCallMessage,
                                        reinterpret_cast<WPARAM>(game.mKnobs.mCallName.c_str()),
                                        reinterpret_cast<LPARAM>(&call));
  const char* resultText = result.Type() != Orvex::_VAR_BOOL ? "none" : result.Bool() ? "true" : "false";
  game.mJournal.Write("call %s arguments=%u answer=%lld result=%s", Quoted(game.mKnobs.mCallName.c_str()).c_str(),
                      unsigned(call.mArguments.Count()), static_cast<long long>(answer), resultText);
}

// User and kernel time of the calling thread, in seconds.
double ThreadCpuSeconds() {
  FILETIME created, ended, kernel, user;
  if (!::GetThreadTimes(::GetCurrentThread(), &created, &ended, &kernel, &user)) return 0;
  auto seconds = [](const FILETIME& t) {
    return double((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) * 1e-7;
  };
  return seconds(kernel) + seconds(user);
}

long long Now() {
  LARGE_INTEGER counter;
  ::QueryPerformanceCounter(&counter);
  return counter.QuadPart;
}

// Whether a render at `now` comes the settle time or more after the first.
bool SettledAt(long long now) {
  const Game& game = TheGame();
  LARGE_INTEGER frequency;
  ::QueryPerformanceFrequency(&frequency);
  return (now - game.mFirstRender) * 1000 >= static_cast<long long>(game.mKnobs.mSettleMs) * frequency.QuadPart;
}

// The frame count of ORVEX_SAMPLE_FRAMES, written when the game ends: what a
// frame-rate measurement of the launcher reads back.
void WriteFramesReport() {
  Game& game = TheGame();
  if (game.mKnobs.mFramesReport.empty()) return;
  LARGE_INTEGER frequency;
  ::QueryPerformanceFrequency(&frequency);
  const double seconds = game.mFrames < 2 ? 0.0 : double(game.mLastRender - game.mFirstRender) / double(frequency.QuadPart);
  const double settledSeconds =
      game.mSettledFrames < 2 ? 0.0 : double(game.mLastRender - game.mFirstSettled) / double(frequency.QuadPart);
  std::FILE* file = _wfopen(game.mKnobs.mFramesReport.c_str(), L"wb");
  if (file == nullptr) {
    game.mJournal.Write("frames report not written: %s", Quoted(game.mKnobs.mFramesReport.c_str()).c_str());
    return;
  }
  std::fprintf(file, "renders=%u seconds=%.6f settled_renders=%u settled_seconds=%.6f cpu_renders=%u cpu_seconds=%.6f\n",
               game.mFrames, seconds, game.mSettledFrames, settledSeconds, game.mMarkFrames,
               game.mMarkCpu - game.mFirstSettledCpu);
  std::fclose(file);
}

}  // namespace

}  // namespace SampleLoader

using namespace SampleLoader;

extern "C" {

int __cdecl _OrvexCreate(HWND window, const wchar_t* first, const wchar_t* second, const wchar_t* third, int flag) {
  Game& game = TheGame();
  game.mKnobs = ReadKnobs();
  game.mCallSent = false;
  game.mUpdates = 0;
  game.mFrames = 0;
  game.mFirstRender = game.mLastRender = 0;
  game.mSettledFrames = 0;
  game.mFirstSettled = 0;
  game.mFirstSettledCpu = game.mMarkCpu = 0;
  game.mMarkFrames = 0;
  game.mJournal.Open(game.mKnobs.mJournal);
  AppendProcessCounts(game.mKnobs.mCounts);
  game.mCreated = !game.mKnobs.mFailCreate;
  game.mJournal.Write("_OrvexCreate window=%#llx first=%s second=%s third=%s flag=%d -> %d", Handle(window),
                      Quoted(first).c_str(), Quoted(second).c_str(), Quoted(third).c_str(), flag,
                      game.mCreated ? 1 : 0);
  return game.mCreated ? 1 : 0;
}

void __cdecl _OrvexSetup(const wchar_t* name, const wchar_t* value) {
  TheGame().mJournal.Write("_OrvexSetup name=%s value=%s", Quoted(name).c_str(), Quoted(value).c_str());
}

int __cdecl _OrvexUpdate(HWND window, unsigned elapsed) {
  Game& game = TheGame();
  ++game.mUpdates;
  const int ready = game.mCreated && game.mUpdates >= game.mKnobs.mReadyAfter ? 1 : 0;
  game.mJournal.Write("_OrvexUpdate window=%#llx elapsed=%u -> %d", Handle(window), elapsed, ready);
  return ready;
}

void __cdecl _OrvexRender(HWND window) {
  Game& game = TheGame();
  game.mJournal.Write("_OrvexRender window=%#llx frame=%u", Handle(window), game.mFrames);
  game.mLastRender = Now();
  if (game.mFrames == 0) game.mFirstRender = game.mLastRender;
  if (game.mSettledFrames != 0 || SettledAt(game.mLastRender)) {
    if (game.mSettledFrames == 0) {
      game.mFirstSettled = game.mLastRender;
      game.mFirstSettledCpu = game.mMarkCpu = ThreadCpuSeconds();
    } else if (game.mSettledFrames % kCpuMarkEvery == 0) {
      game.mMarkCpu = ThreadCpuSeconds();
      game.mMarkFrames = game.mSettledFrames;
    }
    ++game.mSettledFrames;
  }
  PaintPattern(window, game.mFrames++);
  SendNamedCall(window);
}

int __cdecl _OrvexMessage(HWND window, unsigned message, WPARAM first, LPARAM second) {
  Game& game = TheGame();
  const std::vector<unsigned>& consume = game.mKnobs.mConsume;
  const int consumed = std::find(consume.begin(), consume.end(), message) != consume.end() ? 1 : 0;
  game.mJournal.Write("_OrvexMessage window=%#llx message=%u first=%#llx second=%#llx -> %d", Handle(window), message,
                      static_cast<unsigned long long>(first), static_cast<unsigned long long>(second), consumed);
  return consumed;
}

void __cdecl _OrvexDelete(HWND window) {
  Game& game = TheGame();
  game.mJournal.Write("_OrvexDelete window=%#llx updates=%u frames=%u alive=%d", Handle(window), game.mUpdates,
                      game.mFrames, ::IsWindow(window) ? 1 : 0);
  WriteFramesReport();
  game.mJournal.Open(std::wstring());
  game.mCreated = false;
}

// Present for completeness; a launcher does not call it.
void __cdecl _OrvexProgress() { TheGame().mJournal.Write("_OrvexProgress"); }
}
