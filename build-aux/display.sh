# Sourced: makes sure a display exists for Wine's windows. Keeps a working
# DISPLAY; otherwise starts Xvfb on a display number it picks itself (one
# that no other server holds) and stops it on exit.
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  ORVEX_XVFB_NUMBER=$(mktemp)
  Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$ORVEX_XVFB_NUMBER" 2>/dev/null &
  ORVEX_XVFB_PID=$!
  for _ in $(seq 1 100); do
    [ -s "$ORVEX_XVFB_NUMBER" ] && break
    kill -0 "$ORVEX_XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  if [ -s "$ORVEX_XVFB_NUMBER" ]; then
    export DISPLAY=":$(tr -dc 0-9 < "$ORVEX_XVFB_NUMBER")"
  else
    echo "display: Xvfb did not start" >&2
  fi
  rm -f "$ORVEX_XVFB_NUMBER"
fi
orvex_display_stop() {
  if [ -n "${ORVEX_XVFB_PID:-}" ]; then kill "$ORVEX_XVFB_PID" 2>/dev/null; wait "$ORVEX_XVFB_PID" 2>/dev/null; fi
  return 0
}
