#pragma once

// Test helper: a config.lua that points the default script at the demo
// operator site, as the program tests write it beside the launcher.

#include <filesystem>
#include <fstream>
#include <string>

namespace Orvex::Testing {

// The `operator` table with the site's pages, then the fields given (each
// "  name = 'value',\n"), closed, then the lines given.
inline void WriteDemoSiteConfig(const std::filesystem::path& folder, const std::string& site,
                                const std::string& moreFields = "", const std::string& moreLines = "") {
  std::ofstream config(folder / "config.lua", std::ios::binary);
  config << "operator = {\n"
         << "  entryURL = '" << site << "/entry',\n"
         << "  logoutURL = '" << site << "/logout',\n"
         << "  serverListURL = '" << site << "/servers',\n"
         << "  gamePageURL = '" << site << "/game/',\n"
         << "  gamePage2URL = '" << site << "/game2/',\n"
         << moreFields << "}\n"
         << moreLines;
}

}  // namespace Orvex::Testing
