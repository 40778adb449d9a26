#!/usr/bin/env bash
# `make run`: starts the demo operator site and build/micro-client.exe under
# Wine (on Xvfb when there is no display), saves a screenshot to
# build/run/screen.png once a window is up, and waits for the program to end. Where the Windows tests run as
# x86_64 programs (ORVEX_WIN_ARCH), the x86_64 build of the launcher runs.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
PROGRAM=$ROOT/build/micro-client.exe
[ "${ORVEX_WIN_ARCH:-i686}" = x86_64 ] && PROGRAM=$ROOT/build/win64/micro-client.exe
source build-aux/display.sh
source build-aux/wine-env.sh
site_pid=
trap '[ -n "$site_pid" ] && kill $site_pid 2>/dev/null; orvex_wine_stop; orvex_display_stop' EXIT
orvex_wine_start
mkdir -p build/run/site-files
rm -f build/run/screen.png build/run/site.address
# The sample loader's variants are the site's loader files.
source build-aux/http-server.sh
orvex_demo_site_loaders build/run/site-files

# The demo operator site on loopback, and a config.lua whose operator table
# points the default script at it.
python3 tools/demo-site/demo_site.py --host 127.0.0.2 --port 0 --files build/run/site-files \
  --ready build/run/site.address >/dev/null &
site_pid=$!
for _ in $(seq 1 100); do [ -s build/run/site.address ] && break; sleep 0.1; done
site=$(cat build/run/site.address 2>/dev/null)
if [ -n "$site" ]; then
  echo "run: demo operator site on $site"
  cat > build/run/config.lua <<EOF
operator = {
  downloadCentreURL = "$site/download?s=",
  entryURL = "$site/entry",
  logoutURL = "$site/logout",
  serverListURL = "$site/servers",
  gamePageURL = "$site/game/",
  gamePage2URL = "$site/game2/",
  websiteURL = "$site/site",
  forumURL = "$site/forum",
  chargeURL = "$site/charge",
  faqURL = "$site/faq",
  pluginInstallerURL = "$site/files/orvexsetup.exe",
  buildURL = "$site/files/micro-client.exe",
}
EOF
else
  echo "run: the demo operator site did not start"
fi

# The program runs in build/run so that what it writes stays there.
(cd build/run && wine "$PROGRAM" "$@") &
pid=$!

# The program's top-level windows that are on the screen.
shown_windows() {
  local id n=0
  for id in $(xwininfo -root -children 2>/dev/null | grep -i '("micro-client.exe"' | awk '{print $1}'); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && n=$((n + 1))
  done
  echo $n
}

shot=0
for _ in $(seq 1 150); do
  if ! kill -0 $pid 2>/dev/null; then break; fi
  # The launcher window and its page popup are on the screen (the copy
  # window shows alone for a moment before them).
  if [ "$(shown_windows)" -ge 2 ]; then
    sleep 1
    import -display "$DISPLAY" -window root build/run/screen.png 2>/dev/null && shot=1
    break
  fi
  sleep 0.2
done
wait $pid
rc=$?
if [ $shot -eq 0 ]; then
  import -display "$DISPLAY" -window root build/run/screen.png 2>/dev/null
  echo "run: the program showed no window; build/run/screen.png is the empty screen"
else
  echo "run: screenshot in build/run/screen.png"
fi
echo "run: ${PROGRAM#$ROOT/} exited with code $rc"
exit $rc
