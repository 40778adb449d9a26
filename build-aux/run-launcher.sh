#!/usr/bin/env bash
# `make run`: starts the demo operator site and build/micro-client.exe under
# Wine (on Xvfb when there is no display) and shows the typical run without
# a hand step: the site plays by itself (entry page, login, quick play of
# server 1), so the launcher window leads to the game page, the loader and
# the sample loader's game frame in the main window. It saves a screenshot
# to build/run/screen.png once the game's first frame is shown (the
# launcher's log says so) and waits for the program to end. Arguments are
# passed to the program instead of the entry page's address. The Wine mode
# (wine32 or wow64) is ORVEX_WINE_MODE's, as for the tests.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
PROGRAM=$ROOT/build/micro-client.exe
source build-aux/display.sh
source build-aux/wine-env.sh
site_pid=
trap '[ -n "$site_pid" ] && kill $site_pid 2>/dev/null; orvex_wine_stop; orvex_display_stop' EXIT
trap 'exit 130' INT TERM HUP
orvex_wine_start
mkdir -p build/run/site-files
rm -f build/run/screen.png build/run/site.address
# The sample loader's variants are the site's loader files; a stand-in
# program that only notes its start in build/run/ran-programs.txt (and exits
# 0) is the site's plug-in installer and hall program.
source build-aux/http-server.sh
orvex_demo_site_loaders build/run/site-files
orvex_demo_site_programs build/run/site-files
# The launcher starts the plug-in installer (with "-s", once the player asks
# for the plug-in) and the hall program only when its trust settings accept
# them: the stand-ins are signed in the name the run's trust settings accept,
# the sample loader's signer.
variants=build/win/sample-loader/variants
signer=$(sed -n 's/^publisher1=//p' "$variants/trust.ini" 2>/dev/null | tr -d '\r')
for program in orvexsetup.exe hall.exe; do
  if [ -n "$signer" ] && [ -f "build/run/site-files/$program" ]; then
    bash build-aux/sign-test-program.sh "build/run/site-files/$program" "build/run/site-files/$program" \
      "$signer" "Orvex stand-in program" || echo "run: $program could not be signed; the launcher will refuse it"
  fi
done
export ORVEX_RAN_JOURNAL='Z:'$(echo "$ROOT/build/run/ran-programs.txt" | tr / '\\')

# The run's data directory (the install directory of the short name below in
# the prefix's profile): its mc.cfg asks for log files, whose trace log tells
# when the game's first frame is shown.
SHORT_NAME=mcrun
data_dir=$WINEPREFIX/drive_c/users/$(id -un)/orvex/$SHORT_NAME
mkdir -p "$data_dir"
printf 'mclog\r\n' > "$data_dir/mc.cfg"
rm -f "$data_dir"/*-mc*-\[Trace\].log "$data_dir"/*-mc*-\[Error\].log

# The demo operator site on loopback, and a config.lua whose operator table
# points the default script at it.
python3 tools/demo-site/demo_site.py --host 127.0.0.2 --port 0 --files build/run/site-files \
  --ready build/run/site.address --autoplay 1 >/dev/null &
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
  shortName = "$SHORT_NAME",
}
EOF
else
  echo "run: the demo operator site did not start"
fi

# The run's launcher: a copy of the build branded (`mctool brand`) with
# trust settings that accept the sample loader's signer and name the demo
# site's empty revocation list; the built program keeps its own settings.
TOOL=$ROOT/build/mctool.exe
rm -f build/run/micro-client.exe
if [ -n "$site" ] && [ -f "$TOOL" ] && grep -q '^publisher1=' "$variants/trust.ini" 2>/dev/null; then
  {
    echo "[trust]"
    grep '^publisher[0-9]=' "$variants/trust.ini" | tr -d '\r'
    echo "revocationURL=$site/revocation/empty"
    echo "support=loaders@example.test"
  } > build/run/trust.ini
  wine "$TOOL" brand "${PROGRAM#$ROOT/}" build/run/micro-client.exe --skin resources \
    --script resources/launcher.lua --trust build/run/trust.ini >/dev/null 2>&1
fi
if [ -f build/run/micro-client.exe ]; then
  PROGRAM=$ROOT/build/run/micro-client.exe
  echo "run: build/run/micro-client.exe, branded with build/run/trust.ini"
else
  echo "run: the build could not be branded for the run; it runs with its own trust settings"
fi

# The program runs in build/run so that what it writes stays there; it
# starts at the entry page unless arguments say otherwise.
args=("$@")
[ ${#args[@]} -eq 0 ] && [ -n "$site" ] && args=("$site/entry")
(cd build/run && wine "$PROGRAM" "${args[@]}") &
pid=$!

# Whether the trace log says the game's first frame is shown.
first_frame() {
  local log
  for log in "$data_dir"/*-mc*-\[Trace\].log; do
    [ -f "$log" ] && iconv -f UTF-16LE -t UTF-8 "$log" 2>/dev/null | grep -q '\[MC\] First game frame' && return 0
  done
  return 1
}

shot=0
for _ in $(seq 1 300); do
  if ! kill -0 $pid 2>/dev/null; then break; fi
  if first_frame; then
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
  echo "run: the game's first frame was not shown; build/run/screen.png is the screen at the end"
else
  echo "run: screenshot of the game frame in build/run/screen.png"
fi
echo "run: ${PROGRAM#$ROOT/} exited with code $rc"
exit $rc
