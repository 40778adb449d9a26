#!/usr/bin/env bash
# Runs a Windows program under Wine with the project's prefix and settings,
# in the Wine mode ORVEX_WINE_MODE names (wine32 or wow64; see wine-env.sh).
source "$(dirname "$0")/wine-env.sh" || exit 2
export DISPLAY=${DISPLAY:-:99}
exec "${ORVEX_WINE[@]}" "$@"
