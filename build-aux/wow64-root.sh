#!/usr/bin/env bash
# The Debian 13 root whose Wine runs 32-bit Windows programs inside the
# 64-bit Wine process (WoW64 mode), with no 32-bit Linux program: the way
# the shipped i686 programs run on kernels that refuse i386 programs.
#   wow64-root.sh ensure        make the root under build/ once (about 70 s)
#   wow64-root.sh run CMD...    run CMD inside the root, in the current folder
#   wow64-root.sh clean-stale   end Wine processes an interrupted run left in
#                               the root, and undo any mount below it
#   wow64-root.sh remove        clean, then delete the root
# Every run enters the root from a mount namespace of its own: /proc, /sys,
# /dev and the project folder (at its own path) are mounted there and vanish
# with the last process of that namespace, so nothing stays mounted on the
# host, however the run ends. Loopback servers and the X display are the
# host's (the root shares its network); its /tmp is its own, so its Wine
# server never meets the host's.
set -uo pipefail

PROJECT=$(cd "$(dirname "$0")/.." && pwd)
R=$PROJECT/build/wow64-root
MIRROR=${ORVEX_DEBIAN_MIRROR:-http://deb.debian.org/debian}
READY=$R/.orvex-ready
# Wine and what its 64-bit process needs to show windows and speak TLS.
PACKAGES=(wine wine64 libwine fonts-wine fonts-liberation fonts-wqy-microhei fontconfig libgnutls30t64
  libxcomposite1 libxcursor1 libxfixes3 libxi6 libxinerama1 libxrandr2 libxrender1 libxxf86vm1
  libdbus-1-3 libgl1 libegl1 libgl1-mesa-dri libvulkan1 libkrb5-3 libgssapi-krb5-2 ca-certificates)
I386_DLLS=usr/lib/x86_64-linux-gnu/wine/i386-windows

say() { echo "wow64-root: $*"; }
die() { echo "wow64-root: $*" >&2; exit 1; }

# Mounts below the root in the host's namespace (only a run of an older
# script, or a hand mount, makes them), deepest first.
host_mounts() { findmnt -rn -o TARGET 2>/dev/null | awk -v r="$R/" 'index($0 "/", r) == 1' | sort -r; }

# Processes whose root folder is ours: Wine's server and programs that an
# interrupted run left behind.
root_processes() {
  local p
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/root" 2>/dev/null)" = "$R" ] && echo "${p#/proc/}"
  done
}

clean_stale() {
  [ -d "$R" ] || return 0
  local pids m
  pids=$(root_processes)
  if [ -n "$pids" ]; then
    say "ending $(echo $pids | wc -w) process(es) left in the root by an earlier run"
    kill $pids 2>/dev/null
    for _ in $(seq 1 50); do [ -z "$(root_processes)" ] && break; sleep 0.1; done
    pids=$(root_processes)
    [ -n "$pids" ] && kill -9 $pids 2>/dev/null
  fi
  for m in $(host_mounts); do
    say "undoing a stale mount: $m"
    umount -R "$m" 2>/dev/null || umount -l "$m" 2>/dev/null
  done
  return 0
}

# Runs "$@" inside the root from folder $2 (a path inside the root); $1 is
# "exec" to replace this shell, or "command" to come back. TMPDIR is the
# host's business (Wine 10 aborts with one set): inside, /tmp is the root's.
in_root() {
  local how=$1; shift
  $how unshare --mount --propagation private -- bash -c '
    R=$1 P=$2 H=$3; shift 3
    mount -t proc proc "$R/proc" && mount --rbind /sys "$R/sys" && mount --rbind /dev "$R/dev" || exit 125
    mkdir -p "$R$P" && mount --bind "$P" "$R$P" || exit 125
    exec env -u TMPDIR chroot "$R" /bin/sh -c "cd \"\$0\" && exec \"\$@\"" "$H" "$@"' orvex-wow64 "$R" "$PROJECT" "$@"
}

# The bare Debian 13 system (debootstrap), kept once it is whole.
make_base() {
  rm -rf "$R"
  command -v debootstrap >/dev/null ||
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null ||
    { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null; } ||
    die "could not install debootstrap"
  say "making the Debian 13 root in ${R#$PROJECT/} (once, about a minute)"
  mkdir -p "$R"
  debootstrap --variant=minbase trixie "$R" "$MIRROR" > "$PROJECT/build/wow64-root.log" 2>&1 ||
    die "debootstrap failed (see build/wow64-root.log)"
  touch "$R/.orvex-base"
}

ensure() {
  [ -f "$READY" ] && return 0
  [ "$(id -u)" = 0 ] || die "making the Debian 13 root needs root"
  exec 9>"$PROJECT/build/.wow64-root.lock"
  flock 9
  [ -f "$READY" ] && return 0
  local start=$SECONDS
  clean_stale
  [ -f "$R/.orvex-base" ] || make_base
  say "installing Wine in the root"
  # The 32-bit Windows DLLs come unpacked from libwine:i386; nothing of
  # i386 is installed, so the root has no 32-bit loader and Wine takes the
  # WoW64 path.
  in_root command / /bin/bash -c '
    set -e
    export DEBIAN_FRONTEND=noninteractive
    dpkg --add-architecture i386
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "$@" >/dev/null
    cd /tmp && rm -rf libwine-i386 && mkdir libwine-i386 && cd libwine-i386
    chown _apt . 2>/dev/null || true
    apt-get download -qq libwine:i386 >/dev/null
    dpkg -x libwine_*_i386.deb unpacked
    mkdir -p /'"$I386_DLLS"'
    cp -a unpacked/usr/lib/i386-linux-gnu/wine/i386-windows/. /'"$I386_DLLS"'/
    cd /tmp && rm -rf libwine-i386
    apt-get clean
    [ ! -e /usr/lib/wine/wine ]' orvex-wow64 "${PACKAGES[@]}" >> "$PROJECT/build/wow64-root.log" 2>&1 ||
    die "installing Wine in the root failed (see build/wow64-root.log)"
  touch "$READY"
  say "ready in $((SECONDS - start)) s"
}

# Runs "$@" inside the root from the current folder, which must lie in the
# project (the only host folder the root sees).
enter() {
  [ -f "$READY" ] || die "no root yet: run '$0 ensure' first"
  local here=$PWD
  case "$here/" in
    "$PROJECT"/*) ;;
    *) here=$PROJECT ;;
  esac
  in_root exec "$here" "$@"
}

case "${1:-}" in
  ensure) ensure ;;
  run) shift; enter "$@" ;;
  clean-stale) clean_stale ;;
  remove) clean_stale; rm -rf "$R" "$PROJECT/build/.wow64-root.lock" ;;
  *) echo "usage: $0 ensure|run CMD...|clean-stale|remove" >&2; exit 2 ;;
esac
