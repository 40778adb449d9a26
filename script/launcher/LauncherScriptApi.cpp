#include "script/launcher/LauncherScriptApi.h"

#include "engine/common/String.h"
#include "engine/common/StringEncoding.h"
#include "engine/common/Variable.h"
#include "engine/script/IScriptManager.h"
#include "script/launcher/OrvexLauncher.h"

namespace Orvex {

namespace {

_dword NewLauncher(IScriptManager& scripts, ScriptObject*) { return scripts.ReturnObject(new OrvexLauncher()); }

}  // namespace

void RegisterTypeConstants(IScriptManager& scripts, _long typeId, const _chara* typeName) {
  Variable id(u"", _VAR_INT32);
  id.SetInt32(typeId);
  _char name[64];
  StringEncoding::Utf8ToWide(name, 64, typeName);
  Variable text(u"", _VAR_STRING);
  text.SetText(name);
  for (_bool isStatic : {_true, _false}) {
    scripts.RegisterConstant("typeid", id, 0, isStatic);
    scripts.RegisterConstant("typestr", text, 0, isStatic);
  }
}

void RegisterLauncherScriptApi(IScriptManager& scripts) {
  scripts.BeginClass(OrvexLauncher::kClassName, NewLauncher);
  RegisterTypeConstants(scripts, OrvexLauncher::kTypeId, OrvexLauncher::kClassName);
  RegisterLauncherProperties(scripts);
  RegisterLauncherMethods(scripts);
  scripts.EndClass();

  RegisterLauncherButtonClass(scripts);

  scripts.CreateGlobalObject("_launcher", OrvexLauncher::kClassName);
  RegisterLogFunctions(scripts);
}

}  // namespace Orvex
