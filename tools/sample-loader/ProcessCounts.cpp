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

// The system's count, or, where it answers 0 (Wine), every handle value
// asked whether it is one.
unsigned long HandleCount() {
  DWORD counted = 0;
  if (::GetProcessHandleCount(::GetCurrentProcess(), &counted) && counted != 0) return counted;
  unsigned long live = 0;
  for (ULONG_PTR value = 4; value < 0x20000; value += 4) {
    DWORD flags = 0;
    if (::GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++live;
  }
  return live;
}

// The system's private bytes, or, where it answers 0 (Wine), the committed
// private regions of the address space.
unsigned long long PrivateBytes() {
  PROCESS_MEMORY_COUNTERS_EX memory = {};
  memory.cb = sizeof(memory);
  if (::GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                             sizeof(memory)) &&
      memory.PrivateUsage != 0) {
    return memory.PrivateUsage;
  }
  unsigned long long bytes = 0;
  MEMORY_BASIC_INFORMATION region = {};
  for (const char* at = nullptr; ::VirtualQuery(at, &region, sizeof(region)) == sizeof(region);
       at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) bytes += region.RegionSize;
    if (region.RegionSize == 0) break;
  }
  return bytes;
}

}  // namespace

std::string ProcessCounts() {
  char line[192];
  std::snprintf(line, sizeof(line), "gdi=%lu user=%lu handles=%lu threads=%lu private=%llu",
                static_cast<unsigned long>(Orvex::Testing::GdiObjectCount()),
                static_cast<unsigned long>(Orvex::Testing::UserObjectCount()), HandleCount(), ThreadCount(),
                PrivateBytes());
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
