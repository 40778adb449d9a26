# Sourced: the project's Wine prefix and settings, and a persistent
# wineserver while the caller runs.
ORVEX_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX=$ORVEX_ROOT/build/wineprefix
export WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
# A crash fails the test instead of opening the debugger dialog; the
# Mono and Gecko installers are never offered.
export WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d"

orvex_wine_prefix() {
  if [ ! -f "$WINEPREFIX/.orvex-ready" ]; then
    echo "wine: creating the prefix in $WINEPREFIX (once)"
    rm -rf "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
    touch "$WINEPREFIX/.orvex-ready"
  fi
  if [ ! -f "$WINEPREFIX/.orvex-unmanaged" ]; then
    # Xvfb runs no window manager, and Wine waits two seconds for one each
    # time a captioned top-level window is hidden; unmanaged windows do not.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 &&
      touch "$WINEPREFIX/.orvex-unmanaged"
  fi
}

orvex_wine_start() {
  orvex_wine_prefix
  # A persistent server, warmed up once: without it every test program waits
  # for Wine's services to let go of the caller's pipes.
  wineserver -p
  wine cmd /c exit >/dev/null 2>&1 || true
}

orvex_wine_stop() {
  wineserver -k 2>/dev/null || true
}
