// libFuzzer target: the small files of the data and install directories
// that anyone on the machine can write. The first byte picks the file:
// install.inf (the directory of an application's files) or mcconfig.ini
// (the boss key). A file that reads is written again and must read back
// the same.

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/platform/WholeFile.h"
#include "fuzz/QuietLog.h"
#include "launcher/core/BossKeySettings.h"
#include "launcher/core/LauncherState.h"
#include "launcher/delivery/InstallInfo.h"

using namespace Orvex;

namespace {

// The files live in a folder of the run's own, "install-files-work" in the
// directory the run starts in, which is the working directory only while an
// input is read (libFuzzer's folders are named relative to the start).
class OwnDirectory {
 public:
  OwnDirectory() {
    if (sStart.empty()) {
      char start[4096];
      if (getcwd(start, sizeof(start)) == nullptr) std::abort();
      sStart = start;
      mkdir((sStart + "/install-files-work").c_str(), 0700);
    }
    if (chdir((sStart + "/install-files-work").c_str()) != 0) std::abort();
  }
  ~OwnDirectory() {
    if (chdir(sStart.c_str()) != 0) std::abort();
  }

 private:
  static inline std::string sStart;
};

void InstallInfo(const uint8_t* data, size_t size) {
  if (!WriteWholeFile(u"install.inf", data, _dword(size))) std::abort();
  String directory;
  if (!ReadInstallInfo(u"install.inf", directory)) {
    if (!directory.IsEmpty()) __builtin_trap();
    return;
  }
  if (directory.IsEmpty() || !WriteInstallInfo(u"again.inf", directory)) __builtin_trap();
  String again;
  if (!ReadInstallInfo(u"again.inf", again) || !(again == directory)) __builtin_trap();
}

void BossKey(const uint8_t* data, size_t size) {
  if (!WriteWholeFile(u"mcconfig.ini", data, _dword(size))) std::abort();
  LauncherState& state = LauncherState::Get();
  if (!LoadBossKeySettings(state)) {
    // A whole file is refused only for a key without a modifier switched
    // on, and that leaves the boss key off.
    if (size >= 8 && (state.mBossKey != 0 || state.mBossKeyEnabled)) __builtin_trap();
    return;
  }
  const _long key = state.mBossKey;
  const _bool enabled = state.mBossKeyEnabled;
  if (!SaveBossKeySettings(state)) std::abort();
  state.mBossKey = ~key;
  state.mBossKeyEnabled = !enabled;
  if (!LoadBossKeySettings(state) || state.mBossKey != key || state.mBossKeyEnabled != enabled) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 65536) return 0;
  QuietLog();
  OwnDirectory inside;
  if (data[0] % 2 == 0) {
    InstallInfo(data + 1, size - 1);
  } else {
    BossKey(data + 1, size - 1);
  }
  return 0;
}
