// The Windows GUI entry of micro-client.exe. Everything happens in
// LauncherMain; this file only adapts the signature.
#include <windows.h>

#include "launcher/core/LauncherMain.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int show) {
  return Orvex::LauncherMain(instance, cmdLine, show);
}
