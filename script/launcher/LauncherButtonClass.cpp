// The class `_LauncherButton`: its only member is the write-only property
// `onClick` (reading it always gives 0).

#include "engine/script/IScriptManager.h"
#include "script/launcher/LauncherScriptApi.h"
#include "script/launcher/OrvexLauncherButton.h"

namespace Orvex {

namespace {

_dword NewButton(IScriptManager& scripts, ScriptObject*) { return scripts.ReturnObject(new OrvexLauncherButton()); }

_dword GetOnClick(IScriptManager& scripts, ScriptObject*) { return scripts.ReturnInt32(0); }

// A function becomes the handler; anything else clears it. The previous
// handler leaves the button's table first.
_dword SetOnClick(IScriptManager& scripts, ScriptObject* self) {
  OrvexLauncherButton* button = static_cast<OrvexLauncherButton*>(self);
  _dword key = button->ClickRef();
  scripts.ClearObjectFunction(button, key);
  button->SetClickRef(scripts.SetObjectFunction(button, OrvexLauncherButton::kClickKey, 0));
  return scripts.Return();
}

}  // namespace

void RegisterLauncherButtonClass(IScriptManager& scripts) {
  scripts.BeginClass(OrvexLauncherButton::kClassName, NewButton);
  RegisterTypeConstants(scripts, OrvexLauncherButton::kTypeId, OrvexLauncherButton::kClassName);
  scripts.RegisterProperty("onClick", GetOnClick, _null, SetOnClick, _null);
  scripts.EndClass();
}

}  // namespace Orvex
