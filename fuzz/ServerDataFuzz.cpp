// libFuzzer target: the server data's replies. The first byte picks the
// reply form, whether the IM flag key is set (without it the values come
// from "data") and the key names; the rest is the reply. Each reply is read twice into the same
// record, as the launcher does on a later cycle: the list stays the first.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/QuietLog.h"
#include "launcher/delivery/ServerData.h"

using namespace Orvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  QuietLog();
  const ServerReply forms[] = {ServerReply::kUnsigned, ServerReply::kSigned, ServerReply::kShort};
  const ServerReply form = forms[data[0] % 3];
  // The key names of the tests' replies, or of the demo site's.
  const bool demo = (data[0] & 8) != 0;
  ServerDataKeys keys;
  keys.mStatus = u"status";
  keys.mUserName = u"user_name";
  keys.mLogoutURL = u"logout_url";
  keys.mCurrentServer = demo ? u"server_name" : u"server";
  keys.mServerName = demo ? u"server_name" : u"name";
  keys.mServerURL = demo ? u"server_url" : u"url";
  keys.mServerId = u"id";
  keys.mIMURL = demo ? u"gsurl" : u"im_url";
  if ((data[0] & 4) != 0) keys.mIMFlag = u"im";
  const ServerPage page{u"http://g.test/play/sid_1934?sid=2", u"sid", u"server"};
  const std::string reply(reinterpret_cast<const char*>(data + 1), size - 1);

  ServerData record;
  std::string error;
  const bool first = ReadServerData(reply, form, keys, u"ok", page, record, error);
  if (!first && error.empty()) __builtin_trap();
  const size_t servers = record.mServers.size();
  ReadServerData(reply, form, keys, u"ok", page, record, error);
  // A second read adds at most the current server to a list it keeps.
  if (servers != 0 && record.mServers.size() > servers + 1) __builtin_trap();
  return 0;
}
