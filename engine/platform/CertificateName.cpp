#include "engine/platform/CertificateName.h"

#include <cstring>

namespace Orvex {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// [a, a + n) and [b, b + n) are equal without regard to ASCII case.
_bool SameText(const char* a, const char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (Lower(a[i]) != Lower(b[i])) return _false;
  }
  return _true;
}

std::size_t LengthWithoutDot(const char* text) {
  std::size_t n = std::strlen(text);
  return n > 0 && text[n - 1] == '.' ? n - 1 : n;
}

}  // namespace

_bool HostMatchesDnsName(const _chara* host, const _chara* name) {
  if (host == _null || name == _null) return _false;
  const std::size_t hostLength = LengthWithoutDot(host);
  const std::size_t nameLength = LengthWithoutDot(name);
  if (hostLength == 0 || nameLength == 0) return _false;
  if (std::memchr(name, '*', nameLength) == _null) {
    return hostLength == nameLength && SameText(host, name, nameLength);
  }
  // Only "*." followed by at least two labels, none of them empty or wild.
  if (nameLength < 2 || name[0] != '*' || name[1] != '.') return _false;
  const char* rest = name + 2;
  const std::size_t restLength = nameLength - 2;
  if (std::memchr(rest, '*', restLength) == _null && restLength > 0) {
    const char* dot = static_cast<const char*>(std::memchr(rest, '.', restLength));
    if (dot == _null || dot == rest || dot == rest + restLength - 1) return _false;
  } else {
    return _false;
  }
  const char* hostDot = static_cast<const char*>(std::memchr(host, '.', hostLength));
  if (hostDot == _null || hostDot == host) return _false;
  const std::size_t hostRest = hostLength - static_cast<std::size_t>(hostDot + 1 - host);
  return hostRest == restLength && SameText(hostDot + 1, rest, restLength);
}

}  // namespace Orvex
