#pragma once

// The launcher's loader host: the game window, the system's loader and
// signature checks, and the operator's trust settings carried as the
// program resource "TRUST.INI".

namespace Orvex {

// Installs the host for the stage loop (start-up).
void InstallLoaderGameHost();

}  // namespace Orvex
