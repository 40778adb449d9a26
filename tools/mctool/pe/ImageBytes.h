#pragma once

// Little-endian fields of a program file's bytes.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Orvex {

inline uint32_t ImageField(const std::string& bytes, size_t offset, size_t width) {
  uint32_t value = 0;
  for (size_t i = 0; i < width; ++i) value |= uint32_t(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
  return value;
}

inline void SetImageField(std::string& bytes, size_t offset, size_t width, uint32_t value) {
  for (size_t i = 0; i < width; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline void AppendImageField(std::string& bytes, size_t width, uint32_t value) {
  for (size_t i = 0; i < width; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Whether [offset, offset + size) lies within a span of the given length.
inline bool ImageSpanFits(uint64_t offset, uint64_t size, uint64_t length) {
  return offset <= length && size <= length - offset;
}

inline uint32_t AlignImageValue(uint32_t value, uint32_t alignment) {
  return (value + alignment - 1) & ~(alignment - 1);
}

}  // namespace Orvex
