#pragma once

#include "engine/common/Array.h"
#include "engine/common/String.h"
#include "engine/common/Types.h"

struct lua_State;

namespace Orvex {

// A configuration object: a script table frozen into a tree of nodes, with
// its strings kept on the stack of a private script state (slot 1 holds a
// userdata {0, 0, tree}, slots 2 upward every string, numbered by slot).
//
// Encoding of the values (the file stores them as they are):
// - array element: a type byte and 8 value bytes, or type 4 and a nested node;
// - hash entry: 24 bytes: key value at 0, value at 8, key type at 16, value
//   type at 21 (4: a nested node follows);
// - types: 0 nil, 1 boolean (first value byte), 2 number (double, little
//   endian), 3 string (int32 slot number), 4 nested node.
class LuaConfig {
 public:
  static constexpr _byte kNil = 0;
  static constexpr _byte kBoolean = 1;
  static constexpr _byte kNumber = 2;
  static constexpr _byte kString = 3;
  static constexpr _byte kNode = 4;
  static constexpr _dword kEntryKeyType = 16;
  static constexpr _dword kEntryValueType = 21;
  // Nesting deeper than this is refused (reading and freezing).
  static constexpr _dword kMaxDepth = 100;

  struct Node;
  struct Element {
    _byte mType = kNil;
    _byte mValue[8] = {};
    Node* mNode = _null;
  };
  struct Entry {
    _byte mBytes[24] = {};
    Node* mNode = _null;
  };
  struct Node {
    _byte mHeader[24] = {};  // counts first; the other 16 bytes are kept as read
    Array<Element> mArray;
    Array<Entry> mHash;
    ~Node();
  };

  ~LuaConfig();
  LuaConfig(const LuaConfig&) = delete;
  LuaConfig& operator=(const LuaConfig&) = delete;

  // Reads a "LUC1" file image; null when it cannot be loaded (logged).
  // Files cut short load as far as they go.
  static LuaConfig* Load(const _byte* data, _dword size);
  // Freezes the script table at index; null when it is none or nests too deep.
  static LuaConfig* FromTable(lua_State* state, int index);

  // The "LUC1" image under the name (every "_G." removed), appended to out.
  void Serialize(StringPtr name, Array<_byte>& out) const;
  // Pushes a new script table with the tree's content.
  void PushTable(lua_State* state) const;

  // The global name read from the file (ANSI code page), "" for frozen tables.
  const _chara* Name() const { return mName.begin() != _null ? mName.begin() : ""; }
  const Node* Root() const { return mRoot; }
  // Number of strings (slot numbers 2 .. StringCount() + 1).
  _dword StringCount() const;

 private:
  LuaConfig() = default;
  // Creates the private state with the lookup table in slot 1.
  _bool OpenState();
  // The slot number of a string, adding it when new (0 on failure).
  _long InternString(const _chara* bytes, _dword length);
  // Slot 1 becomes {0, 0, tree}.
  void Finish();
  void PushString(lua_State* state, _long slot) const;
  void PushValue(lua_State* state, _byte type, const _byte* value, const Node* node) const;

  Node* FreezeTable(lua_State* state, int index, _dword depth);
  _bool FreezeValue(lua_State* state, int index, _byte* type, _byte* value, Node** node, _dword depth);

  lua_State* mState = _null;  // the private state
  Node* mRoot = _null;
  Array<_chara> mName;  // NUL-terminated
  friend class LuaConfigReader;
};

// Whether a configuration's global name is an identifier path: names
// ([A-Za-z_][A-Za-z0-9_]*) joined by single dots, at most
// kMaxConfigNameBytes bytes.
const _dword kMaxConfigNameBytes = 200;
_bool IsIdentifierPath(const _chara* name);

}  // namespace Orvex
