#pragma once

// The launcher's side of the loader host: what the stage loop and the
// launcher commands ask of the game. The loader host installs itself here;
// until one is installed the game stage shows the main window with an empty
// game window, and nothing is forwarded.

#include "engine/common/Types.h"
#include "launcher/delivery/GameParameters.h"

namespace Orvex {

struct WindowMessage;

class GameHost {
 public:
  virtual ~GameHost() = default;

  // A loader is loaded into the game window.
  virtual _bool IsLoaded() const = 0;
  // The game page's parameters were read: the page's loader as the source,
  // the loader directory, the page's loader parameters.
  virtual void PrepareGamePage(const GameParameters& found) = 0;
  // The loader stage's preparation: the script's local loader file as the
  // source, the loader directory, the script's loader parameters.
  virtual void PrepareLoaderStage() = 0;
  // The game window's creation: prepares the loader source and loads it
  // when it is on disk already.
  virtual void PrepareAndLoad() = 0;
  // One idle turn of the game stage: load a freshly verified loader, then
  // update and render the game or draw the loading screen.
  virtual void Tick() = 0;
  // Unloads the loader and releases what the host holds.
  virtual void Unload() = 0;
  // A message the launcher did not consume; true with the game's result
  // when the game took it.
  virtual _bool Forward(const WindowMessage& message, _long& result) = 0;
};

void InstallGameHost(GameHost* host);
// The installed host, or null.
GameHost* InstalledGameHost();

// Forwards through the installed host; false without one.
_bool ForwardToGame(const WindowMessage& message, _long& result);

}  // namespace Orvex
