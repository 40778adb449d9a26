#pragma once

// The program icon (icon group 101) of a launcher copy replaced by the
// images of an .ico file: the group keeps its language and its old image
// ids where it can; images the new icon does not need are removed.

#include <windows.h>

#include <string>
#include <vector>

#include "tools/mctool/pe/IconGroup.h"

namespace Orvex {

class ProgramResourceWriter;

class ProgramIconUpdate {
 public:
  // Reads the .ico bytes and the program's current icon group; false when
  // the icon file is no icon.
  bool Prepare(const std::wstring& program, const std::string& ico, std::string& error);
  bool Apply(ProgramResourceWriter& writer, std::string& error) const;

 private:
  IconGroupUpdate mUpdate;
  WORD mLanguage = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
};

}  // namespace Orvex
