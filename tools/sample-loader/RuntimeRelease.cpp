// What the static C++ runtime keeps for a loaded copy of this module and
// does not give back when the host unloads it. A host that loads and frees
// its loader once per game would otherwise lose, with every game:
//   - the thread record that the runtime's threads layer makes for the
//     loading thread while the module starts (a duplicated thread handle
//     and an event, freed only when that thread ends), and its TLS slot,
//     which the layer never frees (a process has 1088 of them);
//   - the emergency buffer of the exception support (about 19 KB).
// A loader module should give all of it back when it is freed, since the
// host's thread lives on. This TLS callback runs before the threads layer's
// own (sections are called in name order: ours is ".CRT$XLE", the layer's
// ".CRT$XLF") and only when the module is freed while the process goes on;
// at process exit the system takes everything back anyway.
#include <windows.h>

extern "C" PIMAGE_TLS_CALLBACK __xl_f;  // the threads layer's TLS callback

namespace __gnu_cxx {
void __freeres();  // frees the exception support's emergency buffer
}

namespace SampleLoader {

namespace {

// Every TLS index a process can have (the minimum 64 and the expansion).
constexpr DWORD kTlsSlots = 64 + 1024;

void* gSlotValues[kTlsSlots];

void WINAPI ReleaseRuntime(PVOID module, DWORD reason, PVOID reserved) {
  if (reason != DLL_PROCESS_DETACH || reserved != nullptr) return;
  // The record is released as at the end of the thread, which also clears
  // the layer's slot for this thread: the one slot that goes from a value
  // to none is the layer's, and is freed.
  for (DWORD slot = 0; slot < kTlsSlots; ++slot) gSlotValues[slot] = ::TlsGetValue(slot);
  __xl_f(module, DLL_THREAD_DETACH, nullptr);
  DWORD cleared = kTlsSlots;
  int count = 0;
  for (DWORD slot = 0; slot < kTlsSlots; ++slot) {
    if (gSlotValues[slot] != nullptr && ::TlsGetValue(slot) == nullptr) {
      cleared = slot;
      ++count;
    }
  }
  if (count == 1) ::TlsFree(cleared);
  __gnu_cxx::__freeres();
}

}  // namespace

}  // namespace SampleLoader

extern "C" __attribute__((used, section(".CRT$XLE")))
const PIMAGE_TLS_CALLBACK orvexReleaseRuntime = SampleLoader::ReleaseRuntime;
