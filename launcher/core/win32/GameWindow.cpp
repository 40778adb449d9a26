/*
 * Ties the loader's life to a single child window: hooks set before creation load the loader with
 * the window and unload it with its destruction. GameRect computes the inset rectangle for both
 * creation and refitting, so the two place the window alike.
 */
#include "launcher/core/win32/GameWindow.h"

#include "engine/common/Print.h"
#include "launcher/core/GameHost.h"
#include "launcher/core/LauncherState.h"

namespace Orvex {

namespace {

// The game window's creation loads the loader; its destruction unloads it.
_bool OnCreate(EngineWindow&) {
  if (GameHost* host = InstalledGameHost()) host->PrepareAndLoad();
  return _true;
}

void OnDestroy(EngineWindow&) {
  if (GameHost* host = InstalledGameHost()) host->Unload();
}

// The host's client area minus the script's margins.
RECT GameRect(HWND host) {
  RECT client = {0, 0, 0, 0};
  ::GetClientRect(host, &client);
  const GameMargins& margins = LauncherState::Get().mGameMargins;
  // A client area of 800 by 600 with margins left 10, top 20, right 10 and bottom 30 gives (10,
  // 20) to (790, 570), a window of 780 by 550.
  RECT game = {margins.mLeft, margins.mTop, client.right - margins.mRight, client.bottom - margins.mBottom};
  // Margins larger than the host would give a negative size; the window shrinks to zero width or
  // height instead.
  if (game.right < game.left) game.right = game.left;
  if (game.bottom < game.top) game.bottom = game.top;
  return game;
}

}  // namespace

EngineWindow& GameWindow() {
  static EngineWindow sGameWindow;
  return sGameWindow;
}

_bool GameWindowExists() {
  HWND window = GameWindow().Handle();
  // The record outlives its window, and Windows destroys a child along with its parent, so a
  // stored handle alone does not prove that the window still exists.
  return window != nullptr && ::IsWindow(window);
}

_bool CreateGameWindow(HWND host) {
  EngineWindow& game = GameWindow();
  game.SetCreationHook(OnCreate);
  game.SetDestructionHook(OnDestroy);
  const RECT rect = GameRect(host);
  if (!game.Create(rect.right - rect.left, rect.bottom - rect.top, rect.left, rect.top, u"", host)) {
    PrintTraceAndError(u"[MC] Game window not created: %u", _dword(::GetLastError()));
    return _false;
  }
  return _true;
}

void FitGameWindow() {
  if (!GameWindowExists()) return;
  HWND window = GameWindow().Handle();
  // The host is asked from the window itself, since it may be the page's innermost child or the
  // main window.
  const RECT rect = GameRect(::GetParent(window));
  ::MoveWindow(window, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

void DestroyGameWindow() { GameWindow().Destroy(); }

}  // namespace Orvex
