#include "launcher/delivery/ServerData.h"

#include <nlohmann/json.hpp>

#include <string>

#include "engine/common/StringEncoding.h"
#include "launcher/delivery/ServerDataRequest.h"

namespace Orvex {

namespace {

// Document order matters: the server list is the reply's first array.
using Json = nlohmann::ordered_json;

std::string Utf8(const String& text) {
  std::string bytes(size_t(text.Length()) * 3 + 1, '\0');
  _dword length = 0;
  StringEncoding::WideToUtf8(&bytes[0], _dword(bytes.size()), text.Str(), _long(text.Length()), &length);
  bytes.resize(length);
  return bytes;
}

String Wide(const std::string& bytes) {
  std::u16string text(bytes.size() + 1, u'\0');
  _dword length = 0;
  StringEncoding::Utf8ToWide(&text[0], _dword(text.size()), bytes.c_str(), _long(bytes.size()), &length);
  text.resize(length);
  return String(text.c_str());
}

// A member as text: strings as they are (UTF-8), numbers and booleans as
// written; "" for a missing key or any other value.
String Member(const Json& object, const String& key) {
  if (key.IsEmpty() || !object.is_object()) return String();
  const auto found = object.find(Utf8(key));
  if (found == object.end()) return String();
  if (found->is_string()) return Wide(found->get<std::string>());
  if (found->is_number() || found->is_boolean()) return Wide(found->dump());
  return String();
}

// Whether objects and arrays nest deeper than limit, brackets in strings
// aside. One pass; the library's parse with a callback would cost a walk
// over the siblings of every object instead.
bool NestsDeeperThan(const std::string& text, size_t limit) {
  size_t depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      if (++depth > limit) return true;
    } else if ((c == '}' || c == ']') && depth > 0) {
      --depth;
    }
  }
  return false;
}

const Json* FirstOf(const Json& value, bool (Json::*kind)() const) {
  if ((value.*kind)()) return &value;
  if (!value.is_structured()) return nullptr;
  for (const Json& child : value) {
    if (const Json* found = FirstOf(child, kind)) return found;
  }
  return nullptr;
}

// The first array in the reply, in document order.
const Json* FirstArray(const Json& reply) {
  for (const Json& child : reply) {
    if (const Json* found = FirstOf(child, &Json::is_array)) return found;
  }
  return nullptr;
}

// The first object below the top level, in document order.
const Json* FirstInnerObject(const Json& reply) {
  for (const Json& child : reply) {
    if (const Json* found = FirstOf(child, &Json::is_object)) return found;
  }
  return nullptr;
}

void ReadServerList(const Json& reply, ServerReply form, const ServerDataKeys& keys, ServerData& data) {
  const Json* list = FirstArray(reply);
  if (list == nullptr) return;
  for (const Json& element : *list) {
    if (data.mServers.size() == kMaxServers) return;
    ServerEntry entry;
    entry.mName = Member(element, keys.mServerName);
    entry.mURL = Member(element, keys.mServerURL);
    if (form == ServerReply::kUnsigned) entry.mId = Member(element, keys.mServerId);
    if (entry.mName.IsEmpty() || entry.mURL.IsEmpty()) continue;
    data.mServers.push_back(entry);
  }
}

// The list's entry for the page's server: by the address parameter (signed)
// or by the id (unsigned).
void FindCurrentServer(ServerReply form, const ServerPage& page, ServerData& data) {
  if (form == ServerReply::kUnsigned) {
    const String id = ServerId(page.mURL, page.mParamName, page.mAltParamName);
    for (const ServerEntry& entry : data.mServers) {
      if (!id.IsEmpty() && entry.mId == id) data.mCurrentServer = entry.mName;
    }
  } else {
    const String value = ParamValue(page.mURL, page.mParamName, page.mAltParamName);
    for (const ServerEntry& entry : data.mServers) {
      if (!value.IsEmpty() && ParamValue(entry.mURL, page.mParamName, page.mAltParamName) == value) {
        data.mCurrentServer = entry.mName;
      }
    }
  }
  if (data.mCurrentServer.IsEmpty()) return;
  for (const ServerEntry& entry : data.mServers) {
    if (entry.mName == data.mCurrentServer) return;
  }
  data.mServers.push_back(ServerEntry{data.mCurrentServer, page.mURL, String()});
}

}  // namespace

bool ReadServerData(const std::string& reply, ServerReply form, const ServerDataKeys& keys,
                    const String& expectedStatus, const ServerPage& page, ServerData& data, std::string& error) {
  // The walks below recurse once per level: a deeper reply is refused
  // before it is parsed.
  if (NestsDeeperThan(reply, kServerDataDepth)) {
    error = "the reply nests deeper than " + std::to_string(kServerDataDepth) + " levels";
    return false;
  }
  const Json document = Json::parse(reply, nullptr, false);
  if (document.is_discarded() || !document.is_object()) {
    error = "the reply is no JSON object";
    return false;
  }
  data.mStatus = Member(document, keys.mStatus);
  if (!(data.mStatus == expectedStatus)) {
    error = "the status is not the expected one";
    return false;
  }
  if (form == ServerReply::kShort) {
    if (const Json* inner = FirstInnerObject(document)) data.mIMURL = Member(*inner, keys.mIMURL);
    return true;
  }
  // Without an IM flag key the values sit in "data" and the IM is offered.
  const Json* values = &document;
  if (keys.mIMFlag.IsEmpty()) {
    const auto inner = document.find("data");
    if (inner != document.end() && inner->is_object()) values = &*inner;
    data.mIMFlag = u"1";
  } else {
    data.mIMFlag = Member(document, keys.mIMFlag);
  }
  data.mIMURL = Member(*values, keys.mIMURL);
  data.mUserName = Member(*values, keys.mUserName);
  if (data.mCurrentServer.IsEmpty()) data.mCurrentServer = Member(*values, keys.mCurrentServer);
  data.mServerLogoffURL = Member(*values, keys.mLogoutURL);
  // The list is read once; later replies only name the current server again.
  if (data.mServers.empty()) ReadServerList(document, form, keys, data);
  FindCurrentServer(form, page, data);
  return true;
}

}  // namespace Orvex
