// The stand-in NPAPI plug-in: the three entry points a browser looks up,
// each refusing to start; the operator ships the real plug-in in its place.

#include <windows.h>

namespace {
// The browser's "generic error" answer.
const short kGenericError = 1;
}  // namespace

extern "C" short __stdcall NP_GetEntryPoints(void*) { return kGenericError; }
extern "C" short __stdcall NP_Initialize(void*) { return kGenericError; }
extern "C" short __stdcall NP_Shutdown() { return 0; }
