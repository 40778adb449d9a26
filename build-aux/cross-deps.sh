#!/usr/bin/env bash
# Cross-builds the third-party libraries for one Windows architecture
# (i686, the shipped program's) from Debian's source packages into a
# versioned cache: build/deps/<key>-<arch>/{include,lib}, linked as
# build/deps/current-<arch>. A second run with the cache in place returns at
# once.
#   cross-deps.sh [i686]
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
ARCH=${1:-i686}
case "$ARCH" in
  i686) HOST_CC="gcc -m32" ;;  # LuaJIT's host tools match the target's pointer size
  *) echo "cross-deps: unknown Windows architecture '$ARCH' (i686)" >&2; exit 2 ;;
esac
KEY=v3-luajit2.1b3-curl7.88.1-pcre2-10.42-gtest1.12.1-bench1.7.1-$ARCH
PREFIX=$ROOT/build/deps/$KEY
STAMP=$PREFIX/.complete
link_current() { ln -sfn "$KEY" "$ROOT/build/deps/current-$ARCH"; }
if [ -f "$STAMP" ]; then link_current; exit 0; fi

HOST=$ARCH-w64-mingw32
CC_X=$HOST-gcc-posix
CXX_X=$HOST-g++-posix
JOBS=$(nproc)
WORK=$ROOT/build/deps/src-$ARCH
TOOLCHAIN=$ROOT/cmake/toolchain-$ARCH-mingw.cmake
mkdir -p "$PREFIX/include" "$PREFIX/lib" "$WORK"
cd "$WORK"
done_() { [ -f "$PREFIX/.done-$1" ]; }
mark() { touch "$PREFIX/.done-$1"; }

# Source packages are downloaded once into build/deps/sources and shared by
# both architectures.
SOURCES=$ROOT/build/deps/sources
mkdir -p "$SOURCES"
fetch() { # fetch PACKAGE [VERSION…]: download (once) and unpack a Debian source package
  local pkg=$1; shift
  rm -rf "$pkg"
  local dsc v
  dsc=$(cd "$SOURCES" && ls -t ${pkg}_*.dsc 2>/dev/null | head -n1 || true)
  if [ -z "$dsc" ]; then
    for v in "$@" ""; do
      if (cd "$SOURCES" && apt-get source --download-only "${pkg}${v:+=$v}" >/dev/null 2>&1); then break; fi
    done
    dsc=$(cd "$SOURCES" && ls -t ${pkg}_*.dsc 2>/dev/null | head -n1 || true)
  fi
  if [ -z "$dsc" ]; then echo "cross-deps: could not fetch source package $pkg" >&2; exit 1; fi
  dpkg-source --no-check -x "$SOURCES/$dsc" "$pkg" >/dev/null
}

if ! done_ luajit; then
echo "cross-deps: LuaJIT ($ARCH)"
fetch luajit
( cd luajit
  make -s -j"$JOBS" HOST_CC="$HOST_CC" CROSS=$HOST- TARGET_SYS=Windows BUILDMODE=static CCDEBUG= \
       STATIC_CC="$CC_X" DYNAMIC_CC="$CC_X" TARGET_LD="$CC_X" TARGET_AR="$HOST-ar rcus" amalg >/dev/null
  mkdir -p "$PREFIX/include/luajit"
  cp src/lua.h src/lualib.h src/lauxlib.h src/luaconf.h src/lua.hpp src/luajit.h "$PREFIX/include/luajit/"
  cp src/libluajit.a "$PREFIX/lib/libluajit.a" )
mark luajit
fi

if ! done_ pcre2; then
echo "cross-deps: PCRE2 (16-bit, $ARCH)"
fetch pcre2 10.42-1
cmake -S pcre2 -B pcre2-build -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_SHARED_LIBS=OFF -DPCRE2_BUILD_PCRE2_8=OFF -DPCRE2_BUILD_PCRE2_16=ON \
  -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF -DPCRE2_SUPPORT_JIT=OFF -DCMAKE_CROSSCOMPILING_EMULATOR= >/dev/null
cmake --build pcre2-build >/dev/null && cmake --install pcre2-build >/dev/null
mark pcre2
fi

if ! done_ curl; then
echo "cross-deps: libcurl (Schannel, zlib, $ARCH)"
fetch curl
( cd curl
  # Debian's last two patches rename the library for other TLS back-ends.
  for p in 99_nss.patch 90_gnutls.patch; do
    if [ -f debian/patches/$p ]; then patch -R -p1 -s < debian/patches/$p; fi
  done )
cmake -S curl -B curl-build -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_SHARED_LIBS=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF \
  -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_ZLIB=ON \
  -DZLIB_LIBRARY=/usr/$HOST/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/$HOST/include \
  -DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_LDAPS=ON -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBPSL=OFF \
  -DUSE_LIBIDN2=OFF -DUSE_NGHTTP2=OFF -DENABLE_UNIX_SOCKETS=OFF -DCURL_CA_PATH=none -DCURL_CA_BUNDLE=none \
  -DCMAKE_CROSSCOMPILING_EMULATOR= >/dev/null
cmake --build curl-build >/dev/null && cmake --install curl-build >/dev/null
mark curl
fi

if ! done_ gtest; then
echo "cross-deps: GoogleTest ($ARCH)"
fetch googletest
cmake -S googletest -B gtest-build -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF \
  -DCMAKE_CROSSCOMPILING_EMULATOR= >/dev/null
cmake --build gtest-build >/dev/null && cmake --install gtest-build >/dev/null
mark gtest
fi

if ! done_ benchmark; then
echo "cross-deps: Google Benchmark ($ARCH)"
fetch benchmark
cmake -S benchmark -B bench-build -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_SHARED_LIBS=OFF -DBENCHMARK_ENABLE_TESTING=OFF \
  -DBENCHMARK_ENABLE_GTEST_TESTS=OFF -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_ENABLE_INSTALL=ON -DGIT_VERSION=0.0.0 \
  -DHAVE_STD_REGEX=ON -DHAVE_STEADY_CLOCK=ON -DHAVE_THREAD_SAFETY_ATTRIBUTES=OFF -DHAVE_GNU_POSIX_REGEX=OFF -DHAVE_POSIX_REGEX=OFF \
  -DCMAKE_CROSSCOMPILING_EMULATOR= >/dev/null
cmake --build bench-build >/dev/null && cmake --install bench-build >/dev/null
mark benchmark
fi

rm -rf "$WORK"
touch "$STAMP"
link_current
echo "cross-deps: done in $PREFIX"
