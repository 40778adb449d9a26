#include "launcher/core/win32/DesktopShortcut.h"

#include <mutex>
#include <string>
#include <thread>

#include "engine/common/Print.h"
#include "engine/common/String.h"
#include "engine/platform/ProcessInfo.h"
#include "engine/platform/win32/Shortcut.h"
#include "launcher/core/LauncherState.h"
#include "launcher/core/win32/ScriptDesktop.h"

namespace Orvex {

namespace {

_bool Save(StringPtr linkName, StringPtr program, StringPtr workingDirectory) {
  const String file = ScriptDesktop::DesktopShortcutPath(linkName);
  if (file.IsEmpty() || !Shortcut::Create(program, workingDirectory, file, u"", u"", program)) {
    PrintTraceAndError(u"[MC] Shortcut %ls not saved", file.IsEmpty() ? linkName.Str() : file.Str());
    return _false;
  }
  return _true;
}

// One link at a time is written ahead, on a thread of its own; every other
// write waits for it, so links land in the order they were asked for. The
// texts travel as plain copies: the caller's may live in a script call's
// arena.
class ShortcutAhead {
 public:
  ~ShortcutAhead() { Finish(); }

  void Start(std::u16string linkName, std::u16string program, std::u16string workingDirectory) {
    std::lock_guard<std::mutex> hold(mLock);
    if (mWorker.joinable()) mWorker.join();
    mWorker = std::thread([linkName, program, workingDirectory] {
      Save(String(linkName.c_str()), String(program.c_str()), String(workingDirectory.c_str()));
    });
  }

  void Finish() {
    std::lock_guard<std::mutex> hold(mLock);
    if (mWorker.joinable()) mWorker.join();
  }

 private:
  std::mutex mLock;
  std::thread mWorker;
};

ShortcutAhead& Ahead() {
  static ShortcutAhead ahead;
  return ahead;
}

}  // namespace

_bool CreateShortcut(StringPtr name, StringPtr target, StringPtr workingDirectory) {
  const LauncherState& state = LauncherState::Get();
  if (!state.mShortcutWanted) return _false;
  Ahead().Finish();
  const String linkName = name.IsEmpty() ? String(state.mAppName) : String(name);
  const String program = target.IsEmpty() ? ProgramPath() : String(target);
  return Save(linkName, program, workingDirectory);
}

_bool CreateShortcutAhead(StringPtr name, StringPtr workingDirectory) {
  const LauncherState& state = LauncherState::Get();
  if (!state.mShortcutWanted) return _false;
  const String linkName = name.IsEmpty() ? String(state.mAppName) : String(name);
  const String program = ProgramPath();
  Ahead().Start(linkName.Str(), program.Str(), String(workingDirectory).Str());
  return _true;
}

void FinishShortcutAhead() { Ahead().Finish(); }

}  // namespace Orvex
