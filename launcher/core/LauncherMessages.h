#pragma once

// The launcher's own window messages, as pages, scripts and other programs
// send them (the default script's names where it has one).

#include "engine/common/Types.h"

namespace Orvex {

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

// The command id of the IM title-bar item.
const _long _IM_MENU_ID = 1012;

}  // namespace Orvex
