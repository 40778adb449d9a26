#pragma once

// What moves the launcher's page (page -1) to another address: a new page
// in the old one's place when asked to restart, then the navigation, and the
// stage the address belongs to.

namespace Orvex {

// Installs the switcher behind SwitchLocation.
void InstallPageLocationSwitcher();

}  // namespace Orvex
