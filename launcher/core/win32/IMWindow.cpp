#include "launcher/core/win32/IMWindow.h"

#include <memory>

#include "ui/web/win32/WebPage.h"

namespace Orvex {

namespace {
std::unique_ptr<WebPage> sIMWindow;
}  // namespace

WebPage* IMWindow() { return sIMWindow.get(); }

void DeleteIMWindow() { sIMWindow.reset(); }

}  // namespace Orvex
