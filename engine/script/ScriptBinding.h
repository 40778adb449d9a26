#pragma once

#include "engine/common/Queue.h"
#include "engine/common/Types.h"

namespace Orvex {

class IScriptManager;
class LuaScriptManager;
class ScriptObject;
struct ClassRecord;

// The payload of a proxy: a small block owned by the proxy's script table.
// It carries the marker "SPT\0" and the native object (null once the object
// is gone or its proxy was given up), so script-side code can tell a proxy
// from any other table without touching a destroyed object.
struct ProxyAnchor {
  static constexpr _dword kMarker = 0x00545053;
  _dword mMarker;
  ScriptObject* mObject;
  _byte mOwnTable;
  LuaScriptManager* mManager;
  ClassRecord* mClass;  // the object's class accessors
};

// What the script manager keeps for a bound native object.
struct ScriptBinding {
  _byte mOwned = 1;     // the owned table holds the proxy (native code owns the object)
  _byte mOwnTable = 0;  // unknown keys land in a table of the object's own
  _dword mRefCount = 0; // script references (AddObjectRef); above 0 the object is kept
  Queue<_long> mHolds;  // registry references held on the proxy (HoldObject), oldest first

  // The manager that bound the object (cleared when it is destroyed), the
  // index of the state record the proxy lives in, and the proxy's anchor
  // (null once the proxy was collected or its state closed).
  IScriptManager* mManager = _null;
  _long mStateIndex = 0;
  ProxyAnchor* mAnchor = _null;
  ScriptObject* mObject = _null;
  // The manager's list of live bindings.
  ScriptBinding* mPrev = _null;
  ScriptBinding* mNext = _null;
};

}  // namespace Orvex
