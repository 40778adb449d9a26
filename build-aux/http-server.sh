# Sourced: the loopback HTTP server of the download tests and benchmarks.
# orvex_http_start starts it on a free port and exports ORVEX_TEST_HTTP_PORT
# (Wine hands the variable to the Windows programs); orvex_http_stop ends it.
# Its TLS listeners (build-aux/make-test-certs.sh) are on ORVEX_TEST_HTTPS_PORT;
# ORVEX_TEST_CA names the test CA's certificate (PEM).
ORVEX_HTTP_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Waits up to 10 s for a server to write FILE, while its process PID lives.
orvex_wait_for_file() {
  for _ in $(seq 1 100); do
    [ -s "$1" ] && return 0
    kill -0 "$2" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$1" ]
}

orvex_http_start() {
  local dir=$ORVEX_HTTP_ROOT/build/test-data/http
  mkdir -p "$dir"
  rm -f "$dir/port" "$dir/tls-port"
  "$ORVEX_HTTP_ROOT/build-aux/make-test-certs.sh" "$dir/tls" || return 1
  python3 "$ORVEX_HTTP_ROOT/tests/support/http_server.py" --data-dir "$dir" \
    --port-file "$dir/port" --tls-dir "$dir/tls" --tls-port-file "$dir/tls-port" &
  ORVEX_HTTP_PID=$!
  if ! orvex_wait_for_file "$dir/port" "$ORVEX_HTTP_PID"; then
    echo "http-server: the test HTTP server did not start" >&2
    return 1
  fi
  export ORVEX_TEST_HTTP_PORT=$(cat "$dir/port")
  export ORVEX_TEST_HTTPS_PORT=$(cat "$dir/tls-port")
  export ORVEX_TEST_CA=$dir/tls/ca.pem
  echo "http-server: listening on 127.0.0.1:$ORVEX_TEST_HTTP_PORT, TLS on $ORVEX_TEST_HTTPS_PORT"
}

orvex_http_stop() {
  if [ -n "${ORVEX_HTTP_PID:-}" ]; then
    kill "$ORVEX_HTTP_PID" 2>/dev/null
    wait "$ORVEX_HTTP_PID" 2>/dev/null
    ORVEX_HTTP_PID=
  fi
  return 0
}

# The demo operator site for the launcher's program tests, on 127.0.0.2 with
# a free port and its loader mirrors on 127.0.0.3 and 127.0.0.4 at the same
# port: orvex_demo_site_start exports ORVEX_DEMO_SITE (its address,
# "http://127.0.0.2:PORT"); orvex_demo_site_stop ends it. The site serves the
# sample loader's variants of the Windows test build.
orvex_demo_site_start() {
  local dir=$ORVEX_HTTP_ROOT/build/test-data/demo-site
  mkdir -p "$dir/files"
  rm -f "$dir/address"
  orvex_demo_site_loaders "$dir/files"
  orvex_demo_site_programs "$dir/files"
  python3 "$ORVEX_HTTP_ROOT/tools/demo-site/demo_site.py" --host 127.0.0.2 --port 0 --files "$dir/files" \
    --ready "$dir/address" >/dev/null &
  ORVEX_DEMO_SITE_PID=$!
  if ! orvex_wait_for_file "$dir/address" "$ORVEX_DEMO_SITE_PID"; then
    echo "demo-site: the demo operator site did not start" >&2
    return 1
  fi
  export ORVEX_DEMO_SITE=$(tr -d '\n' < "$dir/address")
  # Where the tests publish files of their own (launcher builds).
  export ORVEX_DEMO_SITE_FILES="$dir/files"
  echo "demo-site: $ORVEX_DEMO_SITE"
  orvex_demo_site_tls_start "$dir"
}

# The same site over https only, with the test server's certificates (after
# orvex_http_start): ORVEX_DEMO_SITE_TLS ("https://127.0.0.2:PORT").
orvex_demo_site_tls_start() {
  local tls=$ORVEX_HTTP_ROOT/build/test-data/http/tls
  [ -f "$tls/leaf-127.0.0.2.pem" ] || return 0
  rm -f "$1/tls-address"
  python3 "$ORVEX_HTTP_ROOT/tools/demo-site/demo_site.py" --host 127.0.0.2 --port 0 --files "$1/files" \
    --ready "$1/tls-address" --tls-dir "$tls" >/dev/null &
  ORVEX_DEMO_SITE_TLS_PID=$!
  if ! orvex_wait_for_file "$1/tls-address" "$ORVEX_DEMO_SITE_TLS_PID"; then
    echo "demo-site: the https demo site did not start" >&2
    return 1
  fi
  export ORVEX_DEMO_SITE_TLS=$(tr -d '\n' < "$1/tls-address")
  echo "demo-site: $ORVEX_DEMO_SITE_TLS"
}

orvex_demo_site_stop() {
  if [ -n "${ORVEX_DEMO_SITE_TLS_PID:-}" ]; then
    kill "$ORVEX_DEMO_SITE_TLS_PID" 2>/dev/null
    wait "$ORVEX_DEMO_SITE_TLS_PID" 2>/dev/null
    ORVEX_DEMO_SITE_TLS_PID=
  fi
  if [ -n "${ORVEX_DEMO_SITE_PID:-}" ]; then
    kill "$ORVEX_DEMO_SITE_PID" 2>/dev/null
    wait "$ORVEX_DEMO_SITE_PID" 2>/dev/null
    ORVEX_DEMO_SITE_PID=
  fi
  return 0
}

# Copies the sample loader's variants into the site's files directory FILES.
orvex_demo_site_loaders() {
  local build=$ORVEX_HTTP_ROOT/build/win
  local variants=$build/sample-loader/variants
  if ! ls "$variants"/*.lod >/dev/null 2>&1; then
    echo "demo-site: no sample loader variants in $variants; the loader downloads will find no file" >&2
    return 0
  fi
  cp -f "$variants"/*.lod "$variants"/*.lod.z "$1"/
}

# Copies the stand-in hall program and plug-in installer of the Windows test
# build into the site's files directory FILES ("hall.exe", "orvexsetup.exe").
orvex_demo_site_programs() {
  local build=$ORVEX_HTTP_ROOT/build/win
  local recorder=$build/desk-programs/ran-recorder.exe
  if [ ! -f "$recorder" ]; then
    echo "demo-site: no stand-in program at $recorder; hall.exe and orvexsetup.exe will not be found" >&2
    return 0
  fi
  cp -f "$recorder" "$1/hall.exe"
  cp -f "$recorder" "$1/orvexsetup.exe"
}

# Puts the test CA (ORVEX_TEST_CA) into the Wine prefix's root store with the
# helper of the Windows test build BUILD: the Windows build then trusts the
# test servers' leaves as system roots, the way a player's system trusts an
# operator's public CA. Exports ORVEX_TEST_CA_IN_ROOT=1 when done.
orvex_trust_test_ca() {
  local helper=$1/orvex_trust_test_root.exe
  [[ $helper = /* ]] || helper=$ORVEX_HTTP_ROOT/$helper
  if [ ! -f "$helper" ] || [ -z "${ORVEX_TEST_CA:-}" ]; then
    echo "http-server: no $helper or no test CA; the Windows build trusts the test CA only where a test says so" >&2
    return 0
  fi
  local ca=${ORVEX_TEST_CA//\//\\}
  # Only a root the system's chain engine then trusts counts (a second
  # process asks).
  if timeout 60 "${ORVEX_WINE[@]:-wine}" "$helper" "Z:$ca" &&
     timeout 60 "${ORVEX_WINE[@]:-wine}" "$helper" --check "Z:$ca"; then
    export ORVEX_TEST_CA_IN_ROOT=1
  else
    echo "http-server: the test CA is not trusted as a system root here; the tests of that trust skip" >&2
  fi
}
