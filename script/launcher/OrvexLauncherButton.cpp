/*
 * Runs a button's script handler with the button as its object and drops the result. True means
 * the call was made, not that the script succeeded.
 */
#include "script/launcher/OrvexLauncherButton.h"

#include "engine/common/Kernel.h"
#include "engine/common/Variable.h"
#include "engine/script/IScriptManager.h"

namespace Orvex {

_bool OrvexLauncherButton::Click() {
  IScriptManager* scripts = gKernel->GetScriptManager();
  if (mClickRef == 0 || scripts == _null) return _false;
  Variable result;
  scripts->CallFunction0(result, this, _long(mClickRef));
  return _true;
}

}  // namespace Orvex
