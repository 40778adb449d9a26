// Reading a server-data reply of 1 MiB (a list of 20,000 servers, the most
// the download takes) against the JSON library's own parse of the same
// bytes: the launcher's depth check and walks add a bounded share, the
// same at any size (a parse with the library's callback cost a walk over
// every object's siblings and grew with the square of the list).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <string>

#include "RatioTimer.h"
#include "launcher/delivery/ServerData.h"

namespace {

using namespace Orvex;

std::string Reply(size_t bytes) {
  std::string reply = R"({"status":"ok","user_name":"p","servers":[)";
  for (int i = 1; reply.size() < bytes - 100; ++i) {
    reply += (i > 1 ? "," : "") + std::string(R"({"name":"s)") + std::to_string(i) +
             R"(","url":"http://g.test/play?sid=)" + std::to_string(i) + "\"}";
  }
  return reply + "]}";
}

void BM_ServerDataReply(benchmark::State& state) {
  const std::string reply = Reply(size_t(state.range(0)) << 10);
  ServerDataKeys keys;
  keys.mStatus = u"status";
  keys.mUserName = u"user_name";
  keys.mServerName = u"name";
  keys.mServerURL = u"url";
  keys.mIMFlag = u"im";
  const ServerPage page{u"http://g.test/play?sid=7", u"sid", u""};
  RunAgainstReference(
      state,
      [&] {
        ServerData data;
        std::string error;
        benchmark::DoNotOptimize(ReadServerData(reply, ServerReply::kSigned, keys, u"ok", page, data, error));
      },
      [&] { benchmark::DoNotOptimize(nlohmann::ordered_json::parse(reply, nullptr, false).size()); });
}

}  // namespace

// Replies of 64 KiB to 1 MiB: the ratio stays.
BENCHMARK(BM_ServerDataReply)->Unit(benchmark::kMillisecond)->Arg(64)->Arg(256)->Arg(1024);
