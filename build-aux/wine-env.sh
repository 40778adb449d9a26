# Sourced: the project's Wine prefix and settings for one Windows
# architecture, and a persistent wineserver while the caller runs.
# ORVEX_WIN_ARCH chooses: i686 (the default: wine32, build/wineprefix) or
# x86_64 (wine64, build/wineprefix64), the test configuration of machines
# whose kernel runs 64-bit programs only.
ORVEX_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ORVEX_WIN_ARCH=${ORVEX_WIN_ARCH:-i686}
export ORVEX_WIN_ARCH
if [ "$ORVEX_WIN_ARCH" = x86_64 ]; then
  export WINEPREFIX=$ORVEX_ROOT/build/wineprefix64
  export WINEARCH=win64
  # wine64 itself (/usr/bin/wine would pick wine32 where it is installed),
  # through a link of our own: Wine looks for its 32-bit loader beside the
  # 64-bit one, and finds none there, so the prefix gets no 32-bit half (on a
  # 64-bit-only kernel that half would start under emulation, or not at all).
  ORVEX_WINE=$ORVEX_ROOT/build/wine64-only/wine64
  if [ ! -L "$ORVEX_WINE" ]; then
    mkdir -p "$(dirname "$ORVEX_WINE")"
    ln -sfn /usr/lib/wine/wine64 "$ORVEX_WINE"
  fi
  export WINELOADER=$ORVEX_WINE
else
  export WINEPREFIX=$ORVEX_ROOT/build/wineprefix
  export WINEARCH=win32
  # The wrapper on PATH, which picks wine32 (never the function below).
  ORVEX_WINE=$(type -P wine || echo /usr/bin/wine)
  unset WINELOADER
fi
export WINEDEBUG=${WINEDEBUG:--all}
# A crash fails the test instead of opening the debugger dialog; the
# Mono and Gecko installers are never offered.
export WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d;winemenubuilder.exe=d"

wine() { "$ORVEX_WINE" "$@"; }

orvex_wine_prefix() {
  if [ ! -f "$WINEPREFIX/.orvex-ready" ]; then
    echo "wine: creating the $WINEARCH prefix in $WINEPREFIX (once)"
    rm -rf "$WINEPREFIX"
    wine wineboot -i >/dev/null 2>&1 || true
    wineserver -w
    touch "$WINEPREFIX/.orvex-ready"
  fi
  if [ ! -f "$WINEPREFIX/.orvex-unmanaged" ]; then
    # Xvfb runs no window manager, and Wine waits two seconds for one each
    # time a captioned top-level window is hidden; unmanaged windows do not.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 &&
      touch "$WINEPREFIX/.orvex-unmanaged"
  fi
  if [ ! -f "$WINEPREFIX/.orvex-cjk-fonts" ] && [ -f /usr/share/fonts/truetype/wqy/wqy-microhei.ttc ]; then
    # The skin's Chinese faces (黑体, 幼圆) are not on these machines:
    # they map to a Chinese sans-serif face from Debian (Latin letters too),
    # so that texts draw as text.
    local reg=$WINEPREFIX/orvex-cjk-fonts.reg
    python3 - "$reg" <<'PY'
import sys
faces = ["黑体", "幼圆", "SimHei", "YouYuan"]
text = ("Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]\r\n")
text += "".join('"%s"="WenQuanYi Micro Hei"\r\n' % face for face in faces) + "\r\n"
open(sys.argv[1], "wb").write(b"\xff\xfe" + text.encode("utf-16-le"))
PY
    wine regedit /S "Z:${reg//\//\\}" >/dev/null 2>&1 &&
      touch "$WINEPREFIX/.orvex-cjk-fonts"
  fi
}

orvex_wine_start() {
  orvex_wine_prefix
  # A persistent server, warmed up once: without it every test program waits
  # for Wine's services to let go of the caller's pipes. While another server
  # runs for the prefix, `wineserver -p` gives up (status 2): one left by the
  # commands above ends within seconds, and then ours starts; one that is
  # still there after that is persistent itself and serves as well.
  local tries
  for tries in 1 2 3; do
    wineserver -p && break
    timeout 10 wineserver -w || break
  done
  wine cmd /c exit >/dev/null 2>&1 || true
}

orvex_wine_stop() {
  wineserver -k 2>/dev/null || true
}
