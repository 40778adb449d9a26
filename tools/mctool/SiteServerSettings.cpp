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
  if (mRequest.mSignTemplate.IsEmpty()) return ServerReply::kUnsigned;
  return mKeys.mUserName.IsEmpty() ? ServerReply::kShort : ServerReply::kSigned;
}

_bool ReadSiteServerSettings(StringPtr path, SiteServerSettings& settings) {
  TextReader reader;
  if (!ReadWholeFile(path, reader)) return _false;
  ServerDataRequest& request = settings.mRequest;
  request.mUrlTemplate = Lookup(reader, u"url");
  request.mParamName = Lookup(reader, u"param");
  request.mAltParamName = Lookup(reader, u"altParam");
  request.mStatusKey = Lookup(reader, u"statusKey");
  request.mStatusValue = Lookup(reader, u"statusValue");
  request.mSignTemplate = Lookup(reader, u"sign");
  ServerDataKeys& keys = settings.mKeys;
  keys.mStatus = request.mStatusKey;
  keys.mUserName = Lookup(reader, u"nameField");
  keys.mLogoutURL = Lookup(reader, u"logoutField");
  keys.mCurrentServer = Lookup(reader, u"serverKey");
  keys.mServerName = Lookup(reader, u"nameKey");
  keys.mServerURL = Lookup(reader, u"urlKey");
  keys.mServerId = Lookup(reader, u"idKey");
  keys.mIMURL = Lookup(reader, u"imKey1");
  keys.mIMFlag = Lookup(reader, u"imKey2");
  return _true;
}

}  // namespace Orvex
