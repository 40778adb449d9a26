#include "tools/sample-loader/ProcessCounts.h"

#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <cstdio>

#include "tests/ui/controls/win32/ObjectCounts.h"

namespace SampleLoader {

namespace {

unsigned long ThreadCount() {
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  THREADENTRY32 entry = {};
  entry.dwSize = sizeof(entry);
  unsigned long count = 0;
  for (BOOL more = ::Thread32First(snapshot, &entry); more; more = ::Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == ::GetCurrentProcessId()) ++count;
  }
  ::CloseHandle(snapshot);
  return count;
}

}  // namespace

std::string ProcessCounts() {
  DWORD handles = 0;
  ::GetProcessHandleCount(::GetCurrentProcess(), &handles);
  PROCESS_MEMORY_COUNTERS_EX memory = {};
  memory.cb = sizeof(memory);
  ::GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof(memory));
  char line[192];
  std::snprintf(line, sizeof(line), "gdi=%lu user=%lu handles=%lu threads=%lu private=%llu", // one line a game
                static_cast<unsigned long>(Orvex::Testing::GdiObjectCount()),
                static_cast<unsigned long>(Orvex::Testing::UserObjectCount()), static_cast<unsigned long>(handles),
                ThreadCount(), static_cast<unsigned long long>(memory.PrivateUsage));
  return line;
}

void AppendProcessCounts(const std::wstring& path) {
  if (path.empty()) return;
  std::FILE* file = ::_wfopen(path.c_str(), L"ab");
  if (file == nullptr) return;
  const std::string line = ProcessCounts() + "\n";
  std::fwrite(line.data(), 1, line.size(), file);
  std::fclose(file);
}

}  // namespace SampleLoader
