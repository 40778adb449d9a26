#!/usr/bin/env bash
# Installs the Debian packages the build needs. Idempotent: returns at once
# when everything is present.
set -euo pipefail

PACKAGES=(
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix mingw-w64-tools binutils-mingw-w64-i686
  wine wine32 xvfb x11-apps imagemagick
  gcc-multilib osslsigncode lzma-dev libz-mingw-w64-dev cmake ninja-build
  libluajit-5.1-dev libcurl4-openssl-dev libpcre2-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang nlohmann-json3-dev libssl-dev
  dpkg-dev python3 file xauth x11-utils
)

missing=()
have_i386=0
dpkg --print-foreign-architectures | grep -qx i386 && have_i386=1
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q 'install ok installed' || missing+=(wine32:i386)

if [ "${#missing[@]}" -eq 0 ] && [ "$have_i386" -eq 1 ] && grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ ; then
  exit 0
fi

if [ "$(id -u)" != 0 ]; then
  echo "install-packages: missing ${missing[*]}; run as root" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
[ "$have_i386" -eq 1 ] || dpkg --add-architecture i386
# Enable source packages for the cross builds.
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ /etc/apt/sources.list 2>/dev/null; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -i 's/^Types: deb$/Types: deb deb-src/' /etc/apt/sources.list.d/debian.sources
  else
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list > /etc/apt/sources.list.d/deb-src.list
  fi
fi
apt-get update -qq
# wine32 is an i386 package; the name without an architecture resolves to it
# only once i386 is enabled.
apt-get install -y -qq --no-install-recommends "${PACKAGES[@]/wine32/wine32:i386}" >/dev/null
