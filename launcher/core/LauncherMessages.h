#pragma once

// The launcher's own window messages, as pages, scripts and other programs
// send them (the default script's names where it has one).

#include "engine/common/Types.h"

namespace Orvex {

const _dword _WM_INVOKE = 1086;         // a named call of a page or the game (NamedCall.h)
const _dword _WM_CLOSE_REQUEST = 1092;  // another program asks the launcher to close
const _dword _WM_CHANGE_SERVER = 1124;  // MSG_CS
const _dword _WM_LOGOFF = 1125;         // MSG_LOGOFF
const _dword _WM_SETBOSS = 1126;        // MSG_SETBOSS
const _dword _WM_CONFIRM = 1127;        // MSG_CONFIRM
const _dword _WM_CLOSE_FRAME = 1128;    // MSG_CLOSEFRM
const _dword _WM_SETUP_PLUGIN = 1129;   // MSG_SETUPPLUGIN
const _dword _WM_NEW_MESSAGE = 1224;    // a page has a new message for the player
const _dword _WM_GS_NAME = 1225;        // a page names the game server (a text pointer)
const _dword _WM_CLEAR_BLUR = 1227;     // the new-message signal ends
const _dword _WM_QQGAME = 1281;         // a message for the QQGame client (a QQGameMessage pointer)

// What message 1281 points to: the two numbers and two texts of a packet
// for the QQGame client. Only a request with both numbers non-zero is sent.
struct QQGameMessage {
  _dword mFirst = 0;
  _dword mSecond = 0;
  const _char* mFirstText = _null;
  const _char* mSecondText = _null;
};

// The command id of the IM title-bar item.
const _long _IM_MENU_ID = 1012;

}  // namespace Orvex
