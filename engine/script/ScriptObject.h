#pragma once

#include "engine/common/Types.h"

namespace Orvex {

struct ScriptBinding;

// Base of every native object that scripts can hold. The constructor binds
// the object under its script class name with the script manager of the
// kernel (which then owns its lifetime through its garbage collection once
// the object is handed to a script); the destructor unbinds it.
class ScriptObject {
 public:
  virtual ~ScriptObject();
  ScriptObject(const ScriptObject&) = delete;
  ScriptObject& operator=(const ScriptObject&) = delete;

  // The binding record the script manager attached (null while unbound).
  ScriptBinding* Binding() const { return mBinding; }
  void SetBinding(ScriptBinding* binding) { mBinding = binding; }

 protected:
  // className is the UTF-8 name of the script class. With ownTable, writes
  // of unknown keys land in a table of the object's own instead of its
  // script table.
  explicit ScriptObject(const _chara* className, _bool ownTable = _false);

 private:
  ScriptBinding* mBinding = _null;
};

}  // namespace Orvex
