#pragma once

// Test helper: the stand-in program the demo site serves as "hall.exe" and
// "orvexsetup.exe" (it records each start in the file ORVEX_RAN_JOURNAL
// names), and its digest text for trust settings that accept it.

#include <windows.h>

#include <string>

#include "engine/common/String.h"
#include "engine/platform/DigestText.h"
#include "engine/platform/FileDigest.h"
#include "launcher/core/win32/ChildProcess.h"

namespace Orvex::Testing {

inline std::wstring StandInProgram() { return BuildPath(ORVEX_BINARY_DIR "/desk-programs/ran-recorder.exe"); }

inline std::string StandInDigest() {
  const std::wstring path = StandInProgram();
  const String text = DigestToText(FileDigest(reinterpret_cast<const _char*>(path.c_str())));
  const std::wstring wide(reinterpret_cast<const wchar_t*>(text.Str()));
  return std::string(wide.begin(), wide.end());
}

inline std::wstring DemoSite() {
  wchar_t value[512] = {};
  ::GetEnvironmentVariableW(L"ORVEX_DEMO_SITE", value, 512);
  return value;
}

}  // namespace Orvex::Testing
