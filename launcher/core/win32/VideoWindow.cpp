#include "launcher/core/win32/VideoWindow.h"

#include <memory>

#include "ui/web/win32/WebPage.h"

namespace Orvex {

namespace {
std::unique_ptr<WebPage> sVideoWindow;
}  // namespace

WebPage* VideoWindow() { return sVideoWindow.get(); }

void DeleteVideoWindow() { sVideoWindow.reset(); }

}  // namespace Orvex
