#include "launcher/desktop/QQGameBridge.h"

#include <windows.h>

#include "engine/common/Print.h"
#include "engine/common/StringEncoding.h"
#include "engine/platform/win32/ModuleLoader.h"
#include "launcher/core/LauncherState.h"
#include "launcher/desktop/QQGamePacket.h"
#include "launcher/desktop/win32/QQGameFolder.h"

namespace Orvex {

// The platform's event interface as the launcher implements it: four
// operations taking 1, 2, 1 and 3 arguments, removed by the callee.
class IClientProcMsgEventHandler {
 public:
  virtual void OnEvent1(_dword) = 0;
  virtual void OnEvent2(_dword, _dword) = 0;
  virtual void OnEvent3(_dword) = 0;
  virtual void OnEvent4(_dword, _dword, _dword) = 0;
};

// Every event of the client is ignored.
class QQGameProcMsgEventHandler : public IClientProcMsgEventHandler {
 public:
  void OnEvent1(_dword) override {}
  void OnEvent2(_dword, _dword) override {}
  void OnEvent3(_dword) override {}
  void OnEvent4(_dword, _dword, _dword) override {}
};

// The client object's operations in the order of its table, as used here.
// Made by the library only: its type must stay visible outside this file, or
// the compiler would take the calls for unreachable.
class QQGameClient {
 public:
  virtual void Start() = 0;                                // slot 0
  virtual void Connect(const char* text) = 0;              // slot 1
  virtual void Reserved() = 0;                             // slot 2
  virtual int IsReady() = 0;                               // slot 3
  virtual unsigned Send(unsigned length, void* data) = 0;  // slot 4
  virtual void SetHandler(IClientProcMsgEventHandler* handler) = 0;  // slot 5
};

namespace {

using ClientFactory = QQGameClient* (*)();

const _char* const kLibrary = u"\\QQGameProcMsgHelper.dll";
constexpr _dword kTextBytes = 2047;

// The library and the handler live until the process ends.
ModuleLoader sLibrary;
QQGameProcMsgEventHandler sHandler;

QQGameClient* Client() { return static_cast<QQGameClient*>(LauncherState::Get().mQQGameClient); }

}  // namespace

_bool CreateTencentClient(StringPtr text) {
  LauncherState& state = LauncherState::Get();
  if (!sLibrary.IsLoaded()) {
    // By the full path of the platform's own folder, its imports from there
    // and the system directory: never by bare name through the search path.
    const String folder = QQGameFolder();
    if (folder.IsEmpty()) PrintTrace(u"[MC] No QQGame platform folder recorded in %ls", kQQGameKey);
    if (folder.IsEmpty() || !sLibrary.Load(folder + kLibrary)) {
      PrintTraceAndError(u"[MC] Load QQGameProcMsgHelper library failed!");
      return _false;
    }
  }
  state.mQQGameModule = sLibrary.Handle();
  char utf8[kTextBytes + 1];
  StringEncoding::WideToUtf8(utf8, kTextBytes + 1, text.Str());
  if (Client() != _null) {
    // One client per process: a second call connects the same one again.
    Client()->Connect(utf8);
    return _true;
  }
  auto factory = reinterpret_cast<ClientFactory>(sLibrary.EntryPoint());
  if (factory == _null) {
    PrintTraceAndError(u"[MC] Load QQGameProcMsgHelper function failed!");
    return _false;
  }
  QQGameClient* client = factory();
  if (client == _null) {
    PrintTraceAndError(u"[MC] Create tencent client object failed!");
    return _false;
  }
  state.mQQGameClient = client;
  PrintTrace(u"[MC] Create tencent client object Success!");
  client->Start();
  client->SetHandler(&sHandler);
  client->Connect(utf8);
  return _true;
}

_bool SendToTencentClient(_dword first, _dword second, StringPtr firstText, StringPtr secondText) {
  QQGameClient* client = Client();
  if (client == _null) return _false;
  QQGamePacket packet = BuildQQGamePacket(first, second, firstText, secondText);
  if (client->IsReady() == 0) return _false;
  unsigned result = client->Send(packet.SendLength(), packet.mBytes.data());
  if (result == 0) {
    PrintTrace(u"[MC] Send msg to tencent client success!");
    return _true;
  }
  PrintTraceAndError(u"[MC] Send msg to tencent client failed! Error Code:%u", static_cast<_dword>(result));
  return _false;
}

void CloseTencentBridge() {
  LauncherState& state = LauncherState::Get();
  state.mQQGameClient = _null;
  state.mQQGameModule = _null;
  sLibrary.Unload();
}

}  // namespace Orvex
