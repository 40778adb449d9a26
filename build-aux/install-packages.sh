#!/usr/bin/env bash
# Installs the Debian packages the build needs. Idempotent: returns at once
# when everything is present.
#   install-packages.sh [wine32|wow64]   the Wine mode of the Windows programs
# The i686 program and its tests are built on every machine. They run under
# the host's wine32 where the kernel runs 32-bit programs; in WoW64 mode the
# Wine comes from the Debian 13 root that wow64-root.sh makes, so the host
# needs no Wine at all.
set -euo pipefail

MODE=${1:-wine32}
PACKAGES=(
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix mingw-w64-tools binutils-mingw-w64-i686
  # The resource writer's 64-bit program fixtures.
  gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  xvfb x11-apps imagemagick
  gcc-multilib osslsigncode lzma-dev libz-mingw-w64-dev cmake ninja-build
  libluajit-5.1-dev libcurl4-openssl-dev libpcre2-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang nlohmann-json3-dev libssl-dev
  dpkg-dev python3 python3-cryptography file xauth x11-utils
  nginx curl fonts-wqy-microhei
)

case "$MODE" in
  # wine32 is an i386 package: it needs the i386 architecture enabled.
  wine32) PACKAGES+=(wine wine32:i386) ;;
  wow64) PACKAGES+=(debootstrap) ;;
  *) echo "install-packages: unknown Wine mode '$MODE' (wine32 or wow64)" >&2; exit 2 ;;
esac

missing=()
need_i386=0
have_i386=0
[ "$MODE" = wine32 ] && need_i386=1
dpkg --print-foreign-architectures | grep -qx i386 && have_i386=1
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ "${#missing[@]}" -eq 0 ] && [ "$have_i386" -ge "$need_i386" ] &&
   grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list.d/ /etc/apt/sources.list ; then
  exit 0
fi

if [ "$(id -u)" != 0 ]; then
  echo "install-packages: missing ${missing[*]}; run as root" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
[ "$have_i386" -ge "$need_i386" ] || dpkg --add-architecture i386
# Enable source packages for the cross builds.
if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list.d/ /etc/apt/sources.list 2>/dev/null; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -i 's/^Types: deb$/Types: deb deb-src/' /etc/apt/sources.list.d/debian.sources
  else
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list > /etc/apt/sources.list.d/deb-src.list
  fi
fi
echo "install-packages: installing ${missing[*]:-the package lists}"
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${PACKAGES[@]}" >/dev/null
