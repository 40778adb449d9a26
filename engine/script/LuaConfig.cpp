/*
 * Turns a Lua table into a tree of nodes and back, and writes such a tree as a "LUC1" image.
 * FromTable opens a private Lua state, lets FreezeTable and FreezeValue recurse through the source
 * table, and ends with Finish. Nodes store strings as slot numbers of the private stack, so
 * nothing else may be left on that stack and no string slot may move. InternString needs the
 * lookup table in slot 1 and must not be called once Finish has replaced it.
 */
#include "engine/script/LuaConfig.h"

#include <lua.hpp>

#include <cstring>

#include "engine/common/Memory.h"
#include "engine/common/StringEncoding.h"

namespace Orvex {

namespace {

const int kLookupSlot = 1;

// The userdata that ends up in slot 1 of the private state.
struct TreeBox {
  _dword mReserved[2];
  // A plain pointer: the userdata has no finalizer, so closing the state leaves the tree to
  // ~LuaConfig.
  LuaConfig::Node* mTree;
};

// Shifting fixes the byte order as little endian on any host: 258 becomes 02 01 00 00, and -1
// becomes four FF bytes.
void PutLong(Array<_byte>& out, _long value) {
  const _dword bits = _dword(value);
  for (int i = 0; i < 4; ++i) out.Add(_byte(bits >> (8 * i)));
}

void PutBytes(Array<_byte>& out, const void* data, _dword size) {
  const _byte* bytes = static_cast<const _byte*>(data);
  for (_dword i = 0; i < size; ++i) out.Add(bytes[i]);
}

// Writes the layout that LuaConfigReader::ReadNode expects. The counts come from the arrays, not
// from mHeader, so a node cut short while loading is written with the number of items it really
// has.
void SerializeNode(const LuaConfig::Node& node, Array<_byte>& out) {
  PutLong(out, _long(node.mArray.Count()));
  PutLong(out, _long(node.mHash.Count()));
  PutBytes(out, node.mHeader + 8, 16);
  for (const LuaConfig::Element& element : node.mArray) {
    out.Add(element.mType);
    if (element.mType == LuaConfig::kNode) {
      // mNode is set here, because both freezing and reading store type kNode only together with a
      // node. A nested element has no 8 value bytes, whereas a hash entry keeps its full 24 bytes
      // before the nested node.
      SerializeNode(*element.mNode, out);
    } else {
      PutBytes(out, element.mValue, 8);
    }
  }
  for (const LuaConfig::Entry& entry : node.mHash) {
    PutBytes(out, entry.mBytes, 24);
    if (entry.mBytes[LuaConfig::kEntryValueType] == LuaConfig::kNode) SerializeNode(*entry.mNode, out);
  }
}

_long ReadLong(const _byte* bytes) {
  return _long(_dword(bytes[0]) | (_dword(bytes[1]) << 8) | (_dword(bytes[2]) << 16) | (_dword(bytes[3]) << 24));
}

void WriteLong(_byte* bytes, _long value) {
  for (int i = 0; i < 4; ++i) bytes[i] = _byte(_dword(value) >> (8 * i));
}

// Copies the bit pattern, then writes the low byte first: 1.0 becomes six zero bytes, F0, 3F.
void WriteDouble(_byte* bytes, _double value) {
  _qword bits = 0;
  std::memcpy(&bits, &value, 8);
  for (int i = 0; i < 8; ++i) bytes[i] = _byte(bits >> (8 * i));
}

_double ReadDouble(const _byte* bytes) {
  _qword bits = 0;
  for (int i = 0; i < 8; ++i) bits |= _qword(bytes[i]) << (8 * i);
  _double value = 0;
  std::memcpy(&value, &bits, 8);
  return value;
}

}  // namespace

// Elements and entries are copied as plain data without freeing anything; the node whose arrays
// hold them owns the children, and deletion recurses from here.
LuaConfig::Node::~Node() {
  for (Element& element : mArray) delete element.mNode;
  for (Entry& entry : mHash) delete entry.mNode;
}

// Also cleans up half-built configurations, where the state or the root may still be null.
LuaConfig::~LuaConfig() {
  if (mState != _null) lua_close(mState);
  delete mRoot;
}

_bool LuaConfig::OpenState() {
  mState = luaL_newstate();
  if (mState == _null) return _false;
  lua_newtable(mState);  // slot 1: text → slot number, while strings are added
  return _true;
}

// With only the lookup table present, "a" lands in slot 2 and is recorded as 2; "b" gets 3; a
// second "a" finds 2 and both its pushes are popped. Zero can signal failure because slot numbers
// start at 2.
_long LuaConfig::InternString(const _chara* bytes, _dword length) {
  lua_pushlstring(mState, bytes, length);
  lua_pushvalue(mState, -1);
  lua_rawget(mState, kLookupSlot);
  if (lua_type(mState, -1) == LUA_TNUMBER) {
    const _long slot = _long(lua_tointeger(mState, -1));
    lua_pop(mState, 2);
    return slot;
  }
  lua_pop(mState, 1);
  // Checked with the new text already pushed, so there is room for the two temporary values below
  // and for the two pushes that open the next call.
  if (!lua_checkstack(mState, 4)) {
    lua_pop(mState, 1);
    return 0;
  }
  const _long slot = lua_gettop(mState);  // the text stays in this slot
  lua_pushvalue(mState, slot);
  lua_pushinteger(mState, slot);
  lua_rawset(mState, kLookupSlot);
  return slot;
}

// Run this last, when mRoot is set and all strings are interned. Replacing slot 1 in place keeps
// the string numbers valid, and the collection frees the dropped lookup table.
void LuaConfig::Finish() {
  TreeBox* box = static_cast<TreeBox*>(lua_newuserdata(mState, sizeof(TreeBox)));
  box->mReserved[0] = 0;
  box->mReserved[1] = 0;
  box->mTree = mRoot;
  lua_replace(mState, kLookupSlot);
  lua_gc(mState, LUA_GCCOLLECT, 0);
}

_dword LuaConfig::StringCount() const {
  return mState != _null && lua_gettop(mState) > 1 ? _dword(lua_gettop(mState) - 1) : 0;
}

// Pushes exactly one value. Numbers read from a file may point outside the stack, and those become
// nil. Passing the length keeps embedded zeros.
void LuaConfig::PushString(lua_State* state, _long slot) const {
  if (mState == _null || slot < 2 || slot > lua_gettop(mState) || lua_type(mState, slot) != LUA_TSTRING) {
    lua_pushnil(state);
    return;
  }
  size_t length = 0;
  const char* bytes = lua_tolstring(mState, slot, &length);
  lua_pushlstring(state, bytes, length);
}

// Each path pushes exactly one value, which the table-building code below relies on for its fixed
// indexes.
void LuaConfig::PushValue(lua_State* state, _byte type, const _byte* value, const Node* node) const {
  switch (type) {
    case kBoolean:
      lua_pushboolean(state, value[0] != 0);
      break;
    case kNumber:
      lua_pushnumber(state, ReadDouble(value));
      break;
    case kString:
      PushString(state, ReadLong(value));
      break;
    case kNode:
      if (node == _null) {
        lua_pushnil(state);
        break;
      }
      lua_createtable(state, int(node->mArray.Count()), int(node->mHash.Count()));
      for (_dword i = 0; i < node->mArray.Count(); ++i) {
        const Element& element = node->mArray[i];
        PushValue(state, element.mType, element.mValue, element.mNode);
        lua_rawseti(state, -2, int(i + 1));
      }
      for (const Entry& entry : node->mHash) {
        // Keys are pushed without a node, so a key of type kNode turns into nil and its entry is
        // dropped below.
        PushValue(state, entry.mBytes[kEntryKeyType], entry.mBytes, _null);
        PushValue(state, entry.mBytes[kEntryValueType], entry.mBytes + 8, entry.mNode);
        // NaN is the one number that differs from itself; lua_rawset would raise an error for a
        // nil or NaN key.
        if (lua_isnil(state, -2) || lua_isnil(state, -1) ||
            (lua_type(state, -2) == LUA_TNUMBER && lua_tonumber(state, -2) != lua_tonumber(state, -2))) {
          lua_pop(state, 2);  // no nil or NaN keys; nil values add nothing
        } else {
          lua_rawset(state, -3);
        }
      }
      break;
    default:
      lua_pushnil(state);
      break;
  }
}

void LuaConfig::PushTable(lua_State* state) const {
  // Each open level holds its table and a key. At the deepest nesting that is 100 levels with 2
  // slots plus 3 for the last one, 203 in all, within the 208 reserved here.
  if (!lua_checkstack(state, int(2 * kMaxDepth + 8))) {
    lua_pushnil(state);
    return;
  }
  PushValue(state, kNode, _null, mRoot);
}

void LuaConfig::Serialize(StringPtr name, Array<_byte>& out) const {
  String global(name);
  global.ReplaceAll(u"_G.", u"");
  _dword length = 0;
  _chara* ansi = StringEncoding::WideToAnsi(_null, 0, global.Str(), -1, &length);
  PutBytes(out, "LUC1", 4);
  PutLong(out, ansi != _null ? _long(length) : 0);
  if (ansi != _null) PutBytes(out, ansi, length);
  HeapFree(ansi);
  if (mState != _null) {
    // Writing in slot order puts the string of slot k + 2 at position k, counted from 0, so slot
    // numbers in the tree need no translation.
    for (int slot = 2; slot <= lua_gettop(mState); ++slot) {
      size_t size = 0;
      const char* bytes = lua_tolstring(mState, slot, &size);
      PutLong(out, _long(size));
      PutBytes(out, bytes, _dword(size));
    }
  }
  // Ends the string list; a real length is not negative.
  PutLong(out, -1);
  if (mRoot != _null) {
    SerializeNode(*mRoot, out);
  } else {
    // The reader requires a root node, so a missing tree is written as a node with zero counts.
    Node empty;
    SerializeNode(empty, out);
  }
}

// Freezing a script table.

_bool LuaConfig::FreezeValue(lua_State* state, int index, _byte* type, _byte* value, Node** node, _dword depth) {
  switch (lua_type(state, index)) {
    case LUA_TNIL:
      *type = kNil;
      return _true;
    case LUA_TBOOLEAN:
      *type = kBoolean;
      value[0] = lua_toboolean(state, index) ? 1 : 0;
      return _true;
    case LUA_TNUMBER:
      *type = kNumber;
      WriteDouble(value, lua_tonumber(state, index));
      return _true;
    case LUA_TSTRING: {
      size_t length = 0;
      // The type check matters: lua_tolstring converts a number in place, and doing that to a key
      // would confuse lua_next in FreezeTable.
      const char* bytes = lua_tolstring(state, index, &length);
      const _long slot = InternString(bytes, _dword(length));
      if (slot == 0) return _false;
      *type = kString;
      WriteLong(value, slot);
      return _true;
    }
    case LUA_TTABLE:
      *node = FreezeTable(state, index, depth + 1);
      if (*node == _null) return _false;
      *type = kNode;
      return _true;
    default:
      return _false;  // functions, userdata and threads have no frozen form
  }
}

// Returns a node owned by the caller, or null when nesting passes kMaxDepth or the stack cannot
// grow. A table that contains itself ends at the depth limit.
LuaConfig::Node* LuaConfig::FreezeTable(lua_State* state, int index, _dword depth) {
  if (depth > kMaxDepth || !lua_checkstack(state, 4)) return _null;
  // The pushes below would shift a relative index.
  if (index < 0) index = lua_gettop(state) + index + 1;
  Node* node = new Node;
  const _dword count = _dword(lua_objlen(state, index));
  for (_dword i = 1; i <= count; ++i) {
    Element element;
    lua_rawgeti(state, index, int(i));
    const _bool frozen = FreezeValue(state, -1, &element.mType, element.mValue, &element.mNode, depth);
    const _bool failedTable = !frozen && lua_type(state, -1) == LUA_TTABLE;
    lua_pop(state, 1);
    if (failedTable) {
      delete node;
      return _null;
    }
    // A nil placeholder keeps later positions intact: {10, print, 30} becomes number, nil, number.
    if (!frozen) element.mType = kNil;
    node->mArray.Add(element);
  }
  lua_pushnil(state);
  while (lua_next(state, index) != 0) {
    // Skips keys already copied by the loop above. With count 3, key 2 is skipped, while 2.5 and 4
    // go to the hash part. The range tests come first so that the cast sees a value it can
    // represent.
    const _bool inArray = lua_type(state, -2) == LUA_TNUMBER && lua_tonumber(state, -2) >= 1 &&
                          lua_tonumber(state, -2) <= count &&
                          lua_tonumber(state, -2) == _double(_dword(lua_tonumber(state, -2)));
    if (!inArray) {
      Entry entry;
      Node* unused = _null;
      _byte keyType = kNil;
      _byte valueType = kNil;
      // Table keys are refused up front, since an entry has room for one node and that belongs to
      // the value.
      const _bool keyFrozen = lua_type(state, -2) != LUA_TTABLE &&
                              FreezeValue(state, -2, &keyType, entry.mBytes, &unused, depth);
      const _bool valueFrozen = keyFrozen && FreezeValue(state, -1, &valueType, entry.mBytes + 8, &entry.mNode, depth);
      if (keyFrozen && !valueFrozen && lua_type(state, -1) == LUA_TTABLE) {
        lua_pop(state, 2);
        delete node;
        return _null;
      }
      if (valueFrozen) {
        entry.mBytes[kEntryKeyType] = keyType;
        entry.mBytes[kEntryValueType] = valueType;
        node->mHash.Add(entry);
      }
    }
    // Leaves the key on the stack, from which lua_next continues.
    lua_pop(state, 1);
  }
  return node;
}

LuaConfig* LuaConfig::FromTable(lua_State* state, int index) {
  if (lua_type(state, index) != LUA_TTABLE) return _null;
  LuaConfig* config = new LuaConfig;
  if (!config->OpenState()) {
    delete config;
    return _null;
  }
  // From here the configuration owns the tree, so deleting it frees everything.
  config->mRoot = config->FreezeTable(state, index, 0);
  if (config->mRoot == _null) {
    delete config;
    return _null;
  }
  config->mName.Add(0);
  config->Finish();
  return config;
}

}  // namespace Orvex
