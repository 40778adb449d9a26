// The Windows GUI entry of micro-client.exe. Everything happens in
// LauncherMain; this file only adapts the signature and, before anything
// else is loaded, restricts the library search to the system directory.
#include <windows.h>

#include "engine/platform/win32/LibrarySearch.h"
#include "launcher/core/LauncherMain.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int show) {
  Orvex::RestrictLibrarySearch();
  return Orvex::LauncherMain(instance, cmdLine, show);
}
