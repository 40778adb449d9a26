#pragma once

// The entry points of a loader module, as the launcher calls them. All use
// the C calling convention (the caller removes the arguments); texts are
// UTF-16 and zero-terminated. Every call comes on the launcher's UI thread.
//
//   _OrvexCreate   once after loading: the game window, three empty texts
//                  and 1. Non-zero: the game was created.
//   _OrvexSetup    once per game parameter, in order, after a successful
//                  _OrvexCreate: name and value.
//   _OrvexUpdate   on every idle turn: the game window and the milliseconds
//                  since the previous update. Non-zero: a frame is ready;
//                  until the first one the launcher paints its loading
//                  screen.
//   _OrvexRender   right after each non-zero _OrvexUpdate.
//   _OrvexMessage  window messages the launcher did not use itself, once the
//                  first frame was ready. Non-zero: consumed.
//   _OrvexDelete   at unload.
//   _OrvexProgress looked up, never called; optional.
//
// A module lacking one of the first six is unloaded at once.

#include <windows.h>

extern "C" {

int __cdecl _OrvexCreate(HWND window, const wchar_t* first, const wchar_t* second, const wchar_t* third, int flag);
void __cdecl _OrvexSetup(const wchar_t* name, const wchar_t* value);
int __cdecl _OrvexUpdate(HWND window, unsigned elapsed);
void __cdecl _OrvexRender(HWND window);
int __cdecl _OrvexMessage(HWND window, unsigned message, WPARAM first, LPARAM second);
void __cdecl _OrvexDelete(HWND window);
void __cdecl _OrvexProgress();
}
