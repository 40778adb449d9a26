# Sourced: makes sure a display exists for Wine's windows. Keeps a working
# DISPLAY; otherwise starts Xvfb on a free number and stops it on exit.
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  for n in $(seq 90 130); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
  done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  ORVEX_XVFB_PID=$!
  export DISPLAY=":$n"
  for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fi
orvex_display_stop() {
  if [ -n "${ORVEX_XVFB_PID:-}" ]; then kill "$ORVEX_XVFB_PID" 2>/dev/null; wait "$ORVEX_XVFB_PID" 2>/dev/null; fi
  return 0
}
