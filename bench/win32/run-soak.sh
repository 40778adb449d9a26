#!/usr/bin/env bash
# `make soak`: the soak run under Wine (bench/win32/soak_run.py), with the
# display and the wine server set up as for the benchmarks. Not part of
# make test. Usage: run-soak.sh [cycles]
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
cd "$ROOT"
WIN_BUILD=build/win
source build-aux/display.sh
source build-aux/wine-env.sh
trap 'orvex_wine_stop; orvex_display_stop' EXIT
orvex_wine_start
python3 bench/win32/soak_run.py "$WIN_BUILD" "${1:-200}"
