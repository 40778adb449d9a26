/*
 * Asks the operating system how much of the process is in physical memory at the moment of the
 * call, in bytes, with 0 for a failed query.
 */
#pragma once

// The process's resident memory, for benchmarks that show it stays flat.

#include <cstddef>

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <unistd.h>

#include <cstdio>
#endif

namespace OrvexBench {

inline size_t ResidentBytes() {
#ifdef _WIN32
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof(counters);
  return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters)) ? counters.WorkingSetSize : 0;
#else
  long pages = 0, resident = 0;
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return 0;
  if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(f);
  // statm counts in pages: 2560 resident pages of 4096 bytes give 10 MiB.
  return size_t(resident) * size_t(sysconf(_SC_PAGESIZE));
#endif
}

}  // namespace OrvexBench
