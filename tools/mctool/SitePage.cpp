#include "tools/mctool/SitePage.h"

#include <chrono>
#include <thread>

#include "tools/mctool/ToolDownload.h"
#include "ui/web/PageFetch.h"
#include "ui/web/PageLayer.h"

namespace Orvex {

namespace {

constexpr int kPollMs = 20;
constexpr int kLoadSeconds = 120;

struct LoadEvents : IPageLayerEvents {
  void OnPageEvent(_long id) override {
    if (id == kEventNavigateError) mFailed = true;
  }
  void OnPageCall(const PageScriptCall&) override {}
  bool mFailed = false;
};

}  // namespace

SitePage LoadSitePage(const std::u16string& url) {
  SitePage page;
  page.mURL = url;
  LoadEvents events;
  PageLayer layer(events);
  if (layer.Navigate(url) != 0) {
    page.mFailure = "cannot start the page load";
    return page;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kLoadSeconds);
  while (!layer.Poll()) {
    if (std::chrono::steady_clock::now() > deadline) {
      page.mFailure = "no page within " + std::to_string(kLoadSeconds) + " s";
      return page;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
  }
  if (events.mFailed && layer.WasTooLarge()) {
    page.mFailure = "the page is larger than " + std::to_string(kMaxPageBytes) + " bytes: the launcher refuses it";
    return page;
  }
  if (events.mFailed) {
    // The layer logs only its own line: ask once more for the reason.
    NamedByteBuffer ignored;
    page.mFailure = DownloadToMemory(url, ignored, kMaxPageBytes).Reason();
    return page;
  }
  page.mLoaded = true;
  page.mURL = layer.CurrentURL();
  // Frames count only under the script's quiet or frame prefixes, which the
  // tool does not know: the page's own elements.
  for (const PageParam& param : layer.ReadPageParams(u"param", {})) {
    page.mParams.push_back(PageParameter{String(param.mName.c_str()), String(param.mValue.c_str())});
  }
  return page;
}

}  // namespace Orvex
