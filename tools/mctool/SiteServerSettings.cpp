/*
 * Fills the request and reply-key settings from the [server] section of one INI file, using a
 * table that pairs each key with the string it sets. Form then derives the expected kind of reply
 * from which of those strings are empty.
 */
#include "tools/mctool/SiteServerSettings.h"

#include "engine/common/IniValue.h"
#include "engine/common/TextReader.h"
#include "engine/platform/WholeFile.h"

namespace Orvex {

namespace {

String Lookup(TextReader& reader, StringPtr key) {
  String value;
  if (!IniValue(reader, u"server", key, value)) return String();
  return value;
}

}  // namespace

ServerReply SiteServerSettings::Form() const {
  // The signature template decides first: without one the reply is unsigned, even when nameField
  // is set.
  if (mRequest.mSignTemplate.IsEmpty()) return ServerReply::kUnsigned;
  return mKeys.mUserName.IsEmpty() ? ServerReply::kShort : ServerReply::kSigned;
}

_bool ReadSiteServerSettings(StringPtr path, SiteServerSettings& settings) {
  TextReader reader;
  if (!ReadWholeFile(path, reader)) return _false;
  ServerDataRequest& request = settings.mRequest;
  ServerDataKeys& keys = settings.mKeys;
  const struct {
    const _char* mKey;
    String* mValue;
  } kEntries[] = {
      {u"url", &request.mUrlTemplate},      {u"param", &request.mParamName},
      {u"altParam", &request.mAltParamName}, {u"statusKey", &request.mStatusKey},
      {u"statusValue", &request.mStatusValue}, {u"sign", &request.mSignTemplate},
      {u"nameField", &keys.mUserName},      {u"logoutField", &keys.mLogoutURL},
      {u"serverKey", &keys.mCurrentServer}, {u"nameKey", &keys.mServerName},
      {u"urlKey", &keys.mServerURL},        {u"idKey", &keys.mServerId},
      {u"imKey1", &keys.mIMURL},            {u"imKey2", &keys.mIMFlag},
  };
  for (const auto& entry : kEntries) *entry.mValue = Lookup(reader, entry.mKey);
  // The status key belongs to both structures; the copy has to follow the loop that reads it.
  keys.mStatus = request.mStatusKey;
  return _true;
}

}  // namespace Orvex
