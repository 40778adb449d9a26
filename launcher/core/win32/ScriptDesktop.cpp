#include "launcher/core/win32/ScriptDesktop.h"

#include <windows.h>
#include <shlobj.h>

#include "engine/common/Path.h"
#include "engine/platform/Environment.h"
#include "engine/platform/ProcessInfo.h"
#include "engine/platform/win32/HardwareAddress.h"
#include "engine/platform/win32/Process.h"
#include "engine/platform/win32/RegistryKey.h"
#include "launcher/core/LauncherState.h"
#include "launcher/core/ShortcutName.h"
#include "launcher/core/win32/ConfirmationWindow.h"
#include "launcher/core/win32/DesktopShortcut.h"
#include "ui/frame/FrameWindow.h"
#include "ui/main/MainWindow.h"

namespace Orvex {

namespace {

const _char kBrowserMarker[] = u"[TAVRINE]";

}  // namespace

ScriptDesktop& ScriptDesktop::Get() {
  static ScriptDesktop sDesktop;
  return sDesktop;
}

String ScriptDesktop::DesktopShortcutPath(StringPtr name) {
  const String base = ShortcutName(name);
  if (base.IsEmpty()) return String();
  wchar_t folder[MAX_PATH] = {};
  if (!::SHGetSpecialFolderPathW(nullptr, folder, CSIDL_DESKTOPDIRECTORY, TRUE)) return String();
  String path(reinterpret_cast<const _char*>(folder));
  path += u"\\";
  path += base.Str();
  path += u".lnk";
  return path;
}

_bool ScriptDesktop::RunsInsideBrowser(StringPtr exeName) {
  return String::Compare(exeName, u"360se.exe", _false) == 0 || String::Compare(exeName, u"iexplore.exe", _false) == 0;
}

_bool ScriptDesktop::CreateDesktopShortcut(StringPtr name, StringPtr workingDirectory) {
  return CreateShortcutAhead(name, workingDirectory);
}

// Inside a browser the address opens in a new copy of the running program,
// started without the browser's marker so that it shows a page of its own.
_bool ScriptDesktop::Browse(StringPtr url) {
  if (url.IsEmpty()) return _false;
  if (!RunsInsideBrowser(LauncherState::Get().mExeName)) return Process::OpenCommandLine(url);
  String saved;
  // Remembers whether the marker was set at all, so that an absent one is not created afterwards.
  const _bool had = ReadEnvironment(kBrowserMarker, saved);
  ::SetEnvironmentVariableW(reinterpret_cast<LPCWSTR>(kBrowserMarker), nullptr);
  // A new process gets its copy of the environment as it is created, so the marker has to be gone
  // before this call and can return right after it.
  const _bool started = Process::Run(ProgramPath(), url);
  if (had) SetEnvironmentText(kBrowserMarker, saved);
  return started;
}

// The qualified name reaches the free function; without it the method would call itself without
// end.
String ScriptDesktop::HardwareAddress() { return Orvex::HardwareAddress(); }

_bool ScriptDesktop::UserKeyExists(StringPtr subKey) {
  RegistryKey key;
  // A key that exists but may not be read counts as missing too.
  return key.Open(HKEY_CURRENT_USER, subKey, KEY_READ);
}

// The main window receives the message while it is visible, otherwise frame window 0; with
// neither, the message is dropped. SendMessageW returns after the window has handled it, so the
// script waits that long.
void ScriptDesktop::SendLauncherMessage(_dword message, _word first, _dword second) {
  HWND target = MainWindow::Get().Handle();
  if (target == nullptr || !::IsWindowVisible(target)) {
    FrameWindow* launcher = FrameWindow::Find(0);
    target = launcher != nullptr ? launcher->Handle() : nullptr;
  }
  if (target != nullptr) ::SendMessageW(target, UINT(message), WPARAM(first), LPARAM(second));
}

void ScriptDesktop::AskToCleanCache() { Orvex::AskToCleanCache(); }

}  // namespace Orvex
