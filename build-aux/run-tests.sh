#!/usr/bin/env bash
# Runs every test: the Windows programs under Wine (through ctest and the
# cross-compiling emulator), the native ones under the sanitizers, and the
# checks on the shipped program. Exits non-zero on any failure.
# ORVEX_WINE_MODE (wine32 or wow64, see wine-env.sh) names the Wine that
# runs the i686 test programs; the Makefile sets it.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
WIN_BUILD=build/win
source build-aux/display.sh
source build-aux/wine-env.sh
source build-aux/http-server.sh
trap 'orvex_http_stop; orvex_demo_site_stop; orvex_wine_stop; orvex_display_stop' EXIT
trap 'exit 130' INT TERM HUP
orvex_wine_start
orvex_http_start || exit 1
orvex_demo_site_start || exit 1
orvex_trust_test_ca "$WIN_BUILD"

fail=0
REPORTS=$ROOT/build/test-reports
rm -rf "$REPORTS"; mkdir -p "$REPORTS/win" "$REPORTS/native"
echo "== Windows tests (i686, $(orvex_wine_mode_name))"
GTEST_OUTPUT="xml:$(wine winepath -w "$REPORTS/win/" 2>/dev/null)" \
ctest --test-dir "$WIN_BUILD" --output-on-failure --no-tests=error -j 2 || fail=1
echo "== native tests (AddressSanitizer, UndefinedBehaviorSanitizer)"
GTEST_OUTPUT="xml:$REPORTS/native/" ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/native --output-on-failure --no-tests=error -j 2 || fail=1
echo "== shipped program"
bash build-aux/check-pe.sh build/micro-client.exe || fail=1
python3 build-aux/test-summary.py "$REPORTS" "$fail" "Windows i686 ($(orvex_wine_mode_name))"
exit $fail
