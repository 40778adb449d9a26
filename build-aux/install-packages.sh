#!/usr/bin/env bash
# Installs the Debian packages the build needs. Idempotent: returns at once
# when everything is present.
#   install-packages.sh [i686|x86_64]   the Windows test architecture
# The 32-bit program is always built; its tests run under wine32 (i686) or,
# on machines whose kernel runs 64-bit programs only, as x86_64 programs
# under wine64.
set -euo pipefail

ARCH=${1:-i686}
PACKAGES=(
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix mingw-w64-tools binutils-mingw-w64-i686
  wine xvfb x11-apps imagemagick
  gcc-multilib osslsigncode lzma-dev libz-mingw-w64-dev cmake ninja-build
  libluajit-5.1-dev libcurl4-openssl-dev libpcre2-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang nlohmann-json3-dev libssl-dev
  dpkg-dev python3 file xauth x11-utils
  nginx curl fonts-wqy-microhei
)

case "$ARCH" in
  # wine32 is an i386 package: it needs the i386 architecture enabled.
  i686) PACKAGES+=(wine32:i386) ;;
  # No wine32 here: a 64-bit prefix would start its 32-bit half with it.
  x86_64) PACKAGES+=(wine64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64) ;;
  *) echo "install-packages: unknown Windows architecture '$ARCH' (i686 or x86_64)" >&2; exit 2 ;;
esac

missing=()
need_i386=0
have_i386=0
[ "$ARCH" = i686 ] && need_i386=1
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
