#!/usr/bin/env bash
# `make bench`: runs the benchmarks natively (release, no sanitizers) and
# under Wine. Each benchmark reports its ratio against a reference measured
# in the same run.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
fail=0
source build-aux/http-server.sh
trap 'orvex_http_stop' EXIT
orvex_http_start || exit 1
if [ -x build/native-bench/orvex_bench ]; then
  echo "== native"
  build/native-bench/orvex_bench || fail=1
fi
if [ -f build/win/orvex_bench.exe ]; then
  source build-aux/display.sh
  source build-aux/wine-env.sh
  trap 'orvex_http_stop; orvex_wine_stop; orvex_display_stop' EXIT
  orvex_wine_start
  echo "== Windows (Wine)"
  wine build/win/orvex_bench.exe || fail=1
fi
exit $fail
