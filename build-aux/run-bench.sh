#!/usr/bin/env bash
# `make bench`: runs the benchmarks natively (release, no sanitizers) and
# under Wine. Each benchmark reports its ratio against a reference measured
# in the same run.
# The Windows programs are the i686 build's, in the Wine mode
# ORVEX_WINE_MODE names (wine32 or wow64).
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
WIN_BUILD=build/win
fail=0
# The native run leaves figures here for the Windows run to compare with.
export ORVEX_BENCH_SHARE=$ROOT/build/bench-share
mkdir -p "$ORVEX_BENCH_SHARE"
rm -f "$ORVEX_BENCH_SHARE"/*
source build-aux/http-server.sh
trap 'orvex_http_stop' EXIT
orvex_http_start || exit 1
if [ -x build/native-bench/orvex_bench ]; then
  echo "== native"
  build/native-bench/orvex_bench --benchmark_out="$ORVEX_BENCH_SHARE/native.json" --benchmark_out_format=json ||
    fail=1
fi
# The display and the wine server, once, for the first benchmark under Wine.
wine_up() {
  if ! declare -F orvex_wine_start >/dev/null; then
    source build-aux/display.sh
    source build-aux/wine-env.sh
    trap 'orvex_http_stop; orvex_wine_stop; orvex_display_stop' EXIT
    orvex_wine_start
  fi
  wine_quiet
}
# Wine's server has been seen polling a loopback socket that an ended
# program left in CLOSE-WAIT, using most of a core on its own: every figure
# taken meanwhile is slower and noisier. Before each benchmark under Wine,
# a server that used more than half a second of processor time in the last
# second is started again.
wine_quiet() {
  local pid before after
  pid=$(pgrep -o -f '/wineserver' || true)
  [ -n "$pid" ] || return 0
  before=$(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null) || return 0
  sleep 1
  after=$(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null) || return 0
  if [ $(( (after - before) * 2 )) -gt "$(getconf CLK_TCK)" ]; then
    echo "run-bench: Wine's server was busy on its own; starting it again"
    orvex_wine_stop
    orvex_wine_start
  fi
}
if [ -f "$WIN_BUILD/orvex_bench.exe" ]; then
  wine_up
  echo "== Windows (i686, $(orvex_wine_mode_name))"
  wine "$WIN_BUILD/orvex_bench.exe" --benchmark_out="Z:${ORVEX_BENCH_SHARE//\//\\}\\win.json" \
    --benchmark_out_format=json || fail=1
fi
# The message loop's idle cost, measured from outside the Windows process.
if [ -f "$WIN_BUILD/orvex_loop_bench.exe" ]; then
  wine_up
  echo "== message loop idle cost (Wine)"
  python3 bench/win32/message_loop_bench.py "$WIN_BUILD/orvex_loop_bench.exe" 10 || fail=1
fi
# The launcher's first window and its idle cost in the frame stage.
if [ -f "$WIN_BUILD/orvex_start_bench.exe" ] && [ -f "$WIN_BUILD/micro-client.exe" ]; then
  wine_up
  echo "== launcher start-up (Wine)"
  python3 bench/win32/launcher_start_bench.py "$WIN_BUILD" 5 || fail=1
fi
# The loader host's frame rate against a bare loop, and the game page's time
# to the first game frame.
if [ -f "$WIN_BUILD/orvex_game_frame_bench.exe" ] && [ -f "$WIN_BUILD/orvex_loader_bare_loop.exe" ] &&
   [ -f "$WIN_BUILD/micro-client.exe" ]; then
  wine_up
  echo "== loader host (Wine)"
  python3 bench/win32/loader_host_bench.py "$WIN_BUILD" 4 || fail=1
fi
# The typical run: process start to the game's first frame with the loader
# on disk, resident memory in the game stage, CPU with the main window
# minimised.
if [ -f "$WIN_BUILD/orvex_typical_run_bench.exe" ] && [ -f "$WIN_BUILD/orvex_start_bench.exe" ] &&
   [ -f "$WIN_BUILD/orvex_blank_window.exe" ] && [ -f "$WIN_BUILD/micro-client.exe" ]; then
  wine_up
  echo "== typical run (Wine)"
  python3 bench/win32/typical_run_bench.py "$WIN_BUILD" 5 || fail=1
fi
# Each figure that has a goal, against it, from what the runs above left.
python3 bench/bench_summary.py "$ORVEX_BENCH_SHARE"
exit $fail
