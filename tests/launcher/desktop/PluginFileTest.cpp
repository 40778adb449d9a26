// How an installed plug-in file stands against the carried one.

#include "launcher/desktop/PluginFile.h"

#include <gtest/gtest.h>

#include <string>

using namespace Orvex;

namespace {

void Fill(ByteBuffer& buffer, const std::string& bytes) {
  // An empty text attaches nothing, so "" in the table stands for a buffer that was never filled.
  if (!bytes.empty()) buffer.Attach(bytes.data(), _dword(bytes.size()), _true);
}

}  // namespace

TEST(PluginFileTest, StandingOfTheInstalledFile) {
  struct Case {
    const char* carried;
    // Decides only where nothing is carried: false gives nothing to install even over "old", true
    // makes "anything" count as in place, as there are no bytes to compare.
    bool installer;
    // With a carried file the bytes must match exactly: "contro1" has the right length but is
    // outdated.
    const char* installed;
    PluginStanding standing;
  } cases[] = {
      {"", false, "", _PLUGIN_NOTHING_TO_INSTALL},
      {"", false, "old", _PLUGIN_NOTHING_TO_INSTALL},
      {"", true, "", _PLUGIN_MISSING},
      {"", true, "anything", _PLUGIN_IN_PLACE},
      {"control", false, "", _PLUGIN_MISSING},
      {"control", false, "control", _PLUGIN_IN_PLACE},
      {"control", false, "contro1", _PLUGIN_OUTDATED},
      {"control", false, "control+", _PLUGIN_OUTDATED},
      {"control", true, "cont", _PLUGIN_OUTDATED},
  };
  for (const Case& c : cases) {
    // New buffers for each case, because Fill does not clear old bytes when the text is empty.
    ByteBuffer carried;
    ByteBuffer installed;
    Fill(carried, c.carried);
    Fill(installed, c.installed);
    EXPECT_EQ(StandingOf(carried, c.installer, installed), c.standing)
        << "carried '" << c.carried << "', installer " << c.installer << ", installed '" << c.installed << "'";
  }
}
