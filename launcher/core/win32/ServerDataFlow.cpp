#include "launcher/core/win32/ServerDataFlow.h"

#include <windows.h>

#include <string>

#include "engine/common/Print.h"
#include "engine/platform/Clock.h"
#include "launcher/core/DataDirectory.h"
#include "launcher/core/LauncherMessages.h"
#include "launcher/core/LauncherState.h"
#include "launcher/core/LoopState.h"
#include "launcher/core/ServerList.h"
#include "launcher/core/win32/IMWindow.h"
#include "launcher/core/win32/PageCookies.h"
#include "launcher/core/win32/ProgramTrust.h"
#include "launcher/delivery/DownloadSlot.h"
#include "launcher/delivery/ServerData.h"
#include "ui/frame/FrameControls.h"
#include "ui/frame/FrameWindow.h"
#include "ui/main/MainWindow.h"
#include "launcher/core/FrameIds.h"

namespace Orvex {

namespace {

const _byte kShown = 255;
const _byte kHidden = 0;

DownloadSlot& Slot() {
  static DownloadSlot sSlot;
  static const _bool sSupported = (sSlot.SetSupport(ProgramTrust().mSupport), _true);
  (void)sSupported;
  return sSlot;
}

// The fields are filled by position, so this order must follow the declaration of
// ServerDataRequest.
ServerDataRequest RequestOf(const InfoServerSettings& settings) {
  return ServerDataRequest{settings.mUrlTemplate,  settings.mParameterName, settings.mAlternativeParameterName,
                           settings.mStatusKey,    settings.mStatusValue,   settings.mSignatureTemplate};
}

ServerDataKeys KeysOf(const LauncherState& state) {
  const CustomMenuKeys& menu = state.mCustomMenuKeys;
  ServerDataKeys keys;
  keys.mStatus = state.mInfoServer.mStatusKey;
  keys.mUserName = menu.mUserNameField;
  keys.mLogoutURL = menu.mUserLogoutField;
  keys.mCurrentServer = menu.mServerKey;
  keys.mServerName = menu.mServerNameKey;
  keys.mServerURL = menu.mServerUrlKey;
  keys.mServerId = menu.mServerIdKey;
  keys.mIMURL = menu.mIMKey1;
  keys.mIMFlag = menu.mIMKey2;
  return keys;
}

void StartPluginDownload() {
  Slot().StartFileDownload(LauncherState::Get().mPluginSetupURL, PluginInstallerPath());
}

// WM_NCACTIVATE with 1 has the window draw its title bar as active, without making it the active
// window.
void RepaintTitleBar() {
  if (HWND main = MainWindow::Get().Handle()) ::SendMessageW(main, WM_NCACTIVATE, 1, 0);
}

void OnServerData() {
  PrintTrace(u"[MC] Server data done");
  const LauncherState& state = LauncherState::Get();
  const NamedByteBuffer& buffer = Slot().Buffer();
  // Copied out, because the installer's download started at the end goes into the same slot.
  const std::string reply(reinterpret_cast<const char*>(buffer.Data()), buffer.Size());
  // The reply may carry the player's data: only its size is logged.
  PrintTrace(u"[MC] Server data: %d bytes", _long(reply.size()));
  // An empty signature template means an unsigned reply, whatever else is set. With a template, a
  // configured user-name field makes it the signed form, and a missing one the short form.
  const ServerReply form = state.mInfoServer.mSignatureTemplate.IsEmpty() ? ServerReply::kUnsigned
                           : !state.mCustomMenuKeys.mUserNameField.IsEmpty() ? ServerReply::kSigned
                                                                             : ServerReply::kShort;
  const ServerPage page{LoopState::Get().mLastPageURL, state.mInfoServer.mParameterName,
                        state.mInfoServer.mAlternativeParameterName};
  ServerData& data = GameServerData();
  std::string error;
  const _bool read = ReadServerData(reply, form, KeysOf(state), state.mInfoServer.mStatusValue, page, data, error);
  if (!read) PrintTrace(u"[MC] Server data refused: %hs", error.c_str());
  MainWindow& main = MainWindow::Get();
  // The short form brings just the IM address to show; the user, server and list items are left
  // alone.
  if (form == ServerReply::kShort) {
    if (read && !data.mIMURL.IsEmpty()) {
      main.UpdateTitleBarItem(_IM_MENU_ID, data.mIMURL, u"", kHidden);
      OpenIMWindow(data.mIMURL, state.mIMTitle, _true);
    }
    RepaintTitleBar();
  } else if (read) {
    ApplyServerData(data);
    // The data outlives a cycle, so servers can be present although this reply was refused. The
    // user and drop-down items are then shown with empty texts.
    RepaintTitleBar();
  } else if (!data.mServers.empty()) {
    main.UpdateTitleBarItem(kUserItem, u"", u"", kShown);
    main.UpdateTitleBarItem(kDropDownItem, u"", u"", kShown);
  }
  // Reached after a refused reply as well: the installer does not depend on the server data.
  StartPluginDownload();
}

// Clearing first keeps a second reply from adding its servers behind the old ones. The order of
// data.mServers is kept, since ChangeServer uses the combo box's index as an index into this list.
void FillServerList(const ServerData& data) {
  ServerList& list = ServerList::Get();
  list.Clear();
  for (const ServerEntry& entry : data.mServers) list.Add(entry.mName, entry.mURL, entry.mId);
  list.mCurrentName = data.mCurrentServer;
  list.mLogoffURL = data.mServerLogoffURL;
}

}  // namespace

ServerData& GameServerData() {
  static ServerData sData;
  return sData;
}

void StartGameDownloads(const String& pageURL) {
  const LauncherState& state = LauncherState::Get();
  if (state.mInfoServer.mUrlTemplate.IsEmpty()) {
    StartPluginDownload();
    return;
  }
  // The cookies are those of the request's host, which need not be the host of the game page.
  const String cookie = PageCookies(state.mInfoServer.mUrlTemplate);
  Slot().StartServerData(RequestOf(state.mInfoServer), pageURL, cookie);
}

void TickGameDownloads() {
  const LauncherState& state = LauncherState::Get();
  if (state.mInfoServer.mUrlTemplate.IsEmpty() && state.mPluginSetupURL.IsEmpty()) return;
  if (!Slot().Poll(Clock::Tick()) || Slot().Kind() != _SLOT_SERVER_DATA) return;
  // Refused server data are no data: the game goes on as without a reply.
  if (Slot().Refused()) {
    StartPluginDownload();
  } else {
    OnServerData();
  }
}

void StopGameDownloads() { Slot().Stop(); }

// Refills the shared server list first, then the title bar, and last the server list window. That
// window is optional: without it the function ends with the title bar already up to date.
void ApplyServerData(const ServerData& data) {
  const LauncherState& state = LauncherState::Get();
  MainWindow& main = MainWindow::Get();
  FillServerList(data);
  if (data.mIMFlag == u"1" && !data.mIMURL.IsEmpty()) {
    main.UpdateTitleBarItem(_IM_MENU_ID, data.mIMURL, u"", kHidden);
    OpenIMWindow(data.mIMURL, state.mIMTitle, _true);
  }
  main.UpdateTitleBarItem(kUserItem, u"", data.mUserName, kShown);
  main.UpdateTitleBarItem(kDropDownItem, u"", u"", kShown);
  // Without a current server the item keeps what it showed before.
  if (!data.mCurrentServer.IsEmpty()) main.UpdateTitleBarItem(kServerItem, u"", data.mCurrentServer, kShown);
  FrameWindow* list = FrameWindow::Find(kServerListFrame);
  if (list == nullptr || list->Handle() == nullptr) return;
  SetLabelText(*list, 0, data.mCurrentServer);
  ComboBoxControl* combo = FindComboBox(*list, 0);
  if (combo == nullptr) return;
  combo->Clear();
  // The first entry stays selected when no name matches the current server; if several match, the
  // last one wins.
  _long current = 0;
  for (const ServerEntry& entry : data.mServers) {
    const _long index = combo->AddItem(entry.mName);
    if (entry.mName == data.mCurrentServer) current = index;
  }
  combo->Select(current);
}

}  // namespace Orvex
