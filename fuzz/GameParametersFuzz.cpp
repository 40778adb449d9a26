// libFuzzer target: the game page's parameters and the loader's address.
// The input is the page's (name, value) pairs, one per line as
// "name=value" (UTF-8); what the launcher takes from them goes on as it
// does: the loader parameters with their "cdnip" hosts, the "Host:" header
// of "liburl", its address on each alternative host and with the version.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/common/StringEncoding.h"
#include "fuzz/QuietLog.h"
#include "launcher/delivery/GameParameters.h"
#include "launcher/delivery/LoaderAddress.h"
#include "launcher/delivery/LoaderParameters.h"

using namespace Orvex;

namespace {

String Wide(const std::string& bytes) {
  std::u16string text(bytes.size() + 1, u'\0');
  _dword length = 0;
  StringEncoding::Utf8ToWide(&text[0], _dword(text.size()), bytes.c_str(), _long(bytes.size()), &length);
  return String(text.c_str());
}

class FuzzPage : public ParameterPage {
 public:
  explicit FuzzPage(std::vector<PageParameter> params) : mParams(std::move(params)) {}
  String URL() const override { return u"http://game.test/game/play?sid=2"; }
  std::vector<PageParameter> Params() const override { return mParams; }
  void Reload() override {}

 private:
  std::vector<PageParameter> mParams;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 18)) return 0;
  QuietLog();
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<PageParameter> params;
  size_t start = 0;
  while (start <= input.size()) {
    size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    const std::string line = input.substr(start, end - start);
    const size_t equals = line.find('=');
    params.push_back(equals == std::string::npos ? PageParameter{Wide(line), String()}
                                                 : PageParameter{Wide(line.substr(0, equals)),
                                                                 Wide(line.substr(equals + 1))});
    start = end + 1;
  }
  FuzzPage page(params);
  _dword waitStart = 0;
  GameParameters found;
  if (ReadGameParameters(page, 1000, 0, Array<String>(), waitStart, found) != ParameterRead::kFound) return 0;
  if (found.mSizeMB < 0) __builtin_trap();

  LoaderParameters loader;
  for (const PageParameter& param : found.mLoaderParams) loader.Add(param.mName, param.mValue);
  loader.SetupPairs();
  const String host = LoaderHostHeader(found.mLoaderURL);
  WithLoaderVersion(found.mLoaderURL);
  for (_dword i = 0; i < loader.Mirrors().Count(); ++i) {
    const String mirrored = MirrorAddress(found.mLoaderURL, loader.Mirrors()[i]);
    WithLoaderVersion(mirrored);
    LoaderHostHeader(mirrored);
  }
  // An address with a host keeps one on every mirror that names one, unless
  // it holds a control character, which no header may carry.
  _bool control = _false;
  for (_dword i = 0; i < found.mLoaderURL.Length(); ++i) {
    control = control || found.mLoaderURL.Str()[i] < 0x20 || found.mLoaderURL.Str()[i] == 0x7F;
  }
  if (!host.IsEmpty() && !control && LoaderHostHeader(MirrorAddress(found.mLoaderURL, u"10.0.0.2")).IsEmpty()) {
    __builtin_trap();
  }
  return 0;
}
