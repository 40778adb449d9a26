#include "engine/script/ScriptObject.h"

#include "engine/common/Kernel.h"
#include "engine/script/IScriptManager.h"
#include "engine/script/ScriptBinding.h"

namespace Orvex {

ScriptObject::ScriptObject(const _chara* className, _bool ownTable) {
  IScriptManager* manager = gKernel->GetScriptManager();
  if (manager != _null) manager->BindObject(className, this, ownTable);
}

ScriptObject::~ScriptObject() {
  if (mBinding == _null) return;
  if (mBinding->mManager != _null) {
    mBinding->mManager->UnbindObject(this);
  } else {
    // The manager that bound the object is gone: nothing script-side is left.
    delete mBinding;
  }
  mBinding = _null;
}

}  // namespace Orvex
