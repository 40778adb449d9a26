#pragma once

// A game page loaded as the launcher's page layer loads it (the page and
// its frames, its character set), for the operator tool.

#include <string>
#include <vector>

#include "launcher/delivery/GameParameters.h"

namespace Orvex {

struct SitePage {
  bool mLoaded = false;
  std::string mFailure;   // why it did not load, when it did not
  std::u16string mURL;    // where the page ended up, after redirects
  std::vector<PageParameter> mParams;  // the page's own "param" elements
};

SitePage LoadSitePage(const std::u16string& url);

}  // namespace Orvex
