#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Orvex {

// One file of a folder: its name relative to the folder ('\\' between
// parts, as the engine names items) and its path.
struct ToolFolderFile {
  std::u16string mName;
  std::filesystem::path mPath;
};

// Every file under the folder, sorted by name; false with a message when
// the folder cannot be read.
bool ListToolFolder(const std::u16string& folder, std::vector<ToolFolderFile>& files, std::string& error);

}  // namespace Orvex
