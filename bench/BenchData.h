#pragma once

// Inputs shared by the digest and compression benchmarks.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace OrvexBench {

// Pseudo-random bytes: what hashing sees in packs and downloads.
inline std::vector<std::uint8_t> RandomBytes(size_t n, std::uint32_t seed = 1) {
  std::vector<std::uint8_t> v(n);
  std::uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < n; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    v[i] = static_cast<std::uint8_t>(x);
  }
  return v;
}

// Resource-like data that compresses about 3 to 1: script text runs mixed
// with noise.
inline std::vector<std::uint8_t> ResourceBytes(size_t n) {
  static const char kText[] =
      "function OnClick(button) _launcher:SetStage(2) return button.id end\r\n"
      "local skin = { bg = \"bg.png\", title = \"title.png\", width = 800 }\r\n";
  std::vector<std::uint8_t> noise = RandomBytes(n, 7);
  std::vector<std::uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) {
    v[i] = (i / 64) % 4 == 3 ? noise[i] : static_cast<std::uint8_t>(kText[(i * 7 / 5) % (sizeof(kText) - 1)]);
  }
  return v;
}

// A folder shared by the native and Windows runs of one `make bench`
// (ORVEX_BENCH_SHARE), or empty.
inline std::string ShareFile(const char* name) {
  const char* dir = std::getenv("ORVEX_BENCH_SHARE");
  if (dir == nullptr || *dir == 0) {
    return std::string();
  }
  std::string path = dir;
#ifdef _WIN32
  if (path[0] == '/') {
    path = "Z:" + path;  // a host path seen from Wine
  }
#endif
  return path + "/" + name;
}

}  // namespace OrvexBench
