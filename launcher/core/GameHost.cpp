/*
 * Keeps the one installed host, not owned here, and passes messages to it; installing again
 * replaces the pointer.
 */
#include "launcher/core/GameHost.h"

namespace Orvex {

namespace {
GameHost* sHost = _null;
}  // namespace

void InstallGameHost(GameHost* host) { sHost = host; }

GameHost* InstalledGameHost() { return sHost; }

_bool ForwardToGame(const WindowMessage& message, _long& result) {
  if (sHost == _null) return _false;
  return sHost->Forward(message, result);
}

}  // namespace Orvex
