#!/usr/bin/env bash
# Runs a Windows program under Wine with the project's prefix and settings.
# A 64-bit program runs under wine64 with the 64-bit prefix; anything else
# under the architecture ORVEX_WIN_ARCH names (i686 by default).
if [ -f "$1" ]; then
  case "$(file -bL "$1")" in
    PE32+*) ORVEX_WIN_ARCH=x86_64 ;;
    PE32*) ORVEX_WIN_ARCH=i686 ;;
  esac
fi
source "$(dirname "$0")/wine-env.sh"
export DISPLAY=${DISPLAY:-:99}
exec "$ORVEX_WINE" "$@"
