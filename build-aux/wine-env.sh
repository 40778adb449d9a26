# Sourced: the project's Wine prefix and settings, and a persistent
# wineserver while the caller runs. ORVEX_WINE_MODE chooses the Wine that
# runs the i686 programs:
#   wine32  the host's Wine with its 32-bit loader (build/wineprefix), where
#           the kernel runs 32-bit programs;
#   wow64   Debian 13's Wine in a root of its own (build-aux/wow64-root.sh),
#           which runs them inside its 64-bit process (build/wineprefix-wow64),
#           where the kernel runs 64-bit programs only.
ORVEX_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ORVEX_WINE_MODE=${ORVEX_WINE_MODE:-$(bash "$ORVEX_ROOT/build-aux/i386-support.sh" mode)}
export ORVEX_WINE_MODE
case "$ORVEX_WINE_MODE" in
  wow64)
    export WINEPREFIX=$ORVEX_ROOT/build/wineprefix-wow64
    export WINEARCH=win64
    # The root sees no host folder but the project's: temporary folders of
    # the tests' scripts live under build/.
    export TMPDIR=$ORVEX_ROOT/build/tmp
    mkdir -p "$TMPDIR"
    unset WINELOADER
    ORVEX_WINE=(bash "$ORVEX_ROOT/build-aux/wow64-root.sh" run /usr/lib/wine/wine64)
    ORVEX_WINESERVER=(bash "$ORVEX_ROOT/build-aux/wow64-root.sh" run /usr/lib/wine/wineserver)
    ;;
  wine32)
    export WINEPREFIX=$ORVEX_ROOT/build/wineprefix
    export WINEARCH=win32
    # The wrapper on PATH, which picks wine32 (never the function below).
    ORVEX_WINE=("$(type -P wine || echo /usr/bin/wine)")
    ORVEX_WINESERVER=("$(type -P wineserver || echo /usr/bin/wineserver)")
    unset WINELOADER
    ;;
  *) echo "wine-env: WINE_MODE must be wine32 or wow64, not '$ORVEX_WINE_MODE'" >&2; return 2 ;;
esac
export WINEDEBUG=${WINEDEBUG:--all}
# A crash fails the test instead of opening the debugger dialog; the
# Mono and Gecko installers are never offered.
export WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d;winemenubuilder.exe=d"

# The mode as the closing lines of a run name it.
orvex_wine_mode_name() { [ "$ORVEX_WINE_MODE" = wow64 ] && echo WoW64 || echo wine32; }

wine() { "${ORVEX_WINE[@]}" "$@"; }
wineserver() { "${ORVEX_WINESERVER[@]}" "$@"; }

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
  # Wine processes that an interrupted run left in the root end first.
  [ "$ORVEX_WINE_MODE" = wow64 ] && bash "$ORVEX_ROOT/build-aux/wow64-root.sh" clean-stale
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
