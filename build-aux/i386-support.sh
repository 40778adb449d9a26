#!/usr/bin/env bash
# Whether this machine's kernel runs 32-bit (i386) programs, and the
# emulation that stands in where it does not.
#   i386-support.sh native   exit 0 when the kernel itself runs i386 programs
#   i386-support.sh mode     print the Wine mode that runs the i686 programs:
#                            wine32 where the kernel runs i386 programs, else
#                            wow64 (see wow64-root.sh)
#   i386-support.sh ensure   make i386 build tools runnable: nothing where the
#                            kernel runs them, else qemu-user through binfmt_misc
# Some kernels run 64-bit programs only (an i386 execve fails with "Exec
# format error"). LuaJIT's host tools for the 32-bit program must still run
# there; qemu-user does that well. Wine under it is far too slow: such a
# machine runs the Windows programs with Wine's WoW64 mode instead.
set -uo pipefail

BINFMT=/proc/sys/fs/binfmt_misc
ENTRY=orvex-i386
QEMU=/usr/bin/qemu-i386-static

# A static i386 program of 96 bytes: exit(42) through int 0x80.
write_probe() {
  printf '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00\x01\x00\x00\x00'\
'\x54\x80\x04\x08\x34\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00'\
'\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08\x60\x00\x00\x00'\
'\x60\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00\xb8\x01\x00\x00\x00\xbb\x2a\x00\x00\x00\xcd\x80' > "$1"
  chmod +x "$1"
}

run_probe() {
  local dir rc
  dir=$(mktemp -d)
  write_probe "$dir/probe"
  "$dir/probe" 2>/dev/null
  rc=$?
  rm -rf "$dir"
  [ "$rc" -eq 42 ]
}

# The binfmt_misc entries that hand i386 programs to an emulator.
emulator_entries() {
  local e
  [ -d "$BINFMT" ] || return 0
  for e in "$BINFMT"/*; do
    [ -f "$e" ] && grep -qs '^interpreter .*qemu-i386' "$e" && grep -qsx enabled "$e" && echo "$e"
  done
}

native() {
  local entries e rc
  entries=$(emulator_entries)
  if [ -n "$entries" ]; then
    # An emulator would answer the probe: ask the kernel alone.
    [ -w "$BINFMT/status" ] || return 1
    for e in $entries; do echo 0 > "$e"; done
    run_probe; rc=$?
    for e in $entries; do echo 1 > "$e"; done
    return $rc
  fi
  run_probe
}

ensure() {
  if native; then return 0; fi
  [ -n "$(emulator_entries)" ] && run_probe && return 0
  echo "i386: this kernel runs 64-bit programs only; registering qemu-user for i386 build tools"
  if [ "$(id -u)" != 0 ]; then
    echo "i386: run as root to install and register qemu-user-static" >&2
    return 1
  fi
  if [ ! -x "$QEMU" ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends qemu-user-static >/dev/null ||
      { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends qemu-user-static >/dev/null; } ||
      { echo "i386: could not install qemu-user-static" >&2; return 1; }
  fi
  [ -f "$BINFMT/register" ] || mount -t binfmt_misc binfmt_misc "$BINFMT" ||
    { echo "i386: could not mount $BINFMT" >&2; return 1; }
  [ -f "$BINFMT/$ENTRY" ] && echo -1 > "$BINFMT/$ENTRY"
  # i386 ELF executables (type 2, machine 3); F opens the emulator now, so it
  # serves every mount namespace and chroot.
  printf '%s' ":$ENTRY:M::"'\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'\
":"'\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'":$QEMU:F" \
    > "$BINFMT/register" || { echo "i386: could not register $QEMU" >&2; return 1; }
  if ! run_probe; then
    echo "i386: the registered emulator does not run the i386 probe" >&2
    return 1
  fi
  echo "i386: i386 build tools now run under $QEMU; Windows programs run in Wine's WoW64 mode"
}

case "${1:-}" in
  native) native ;;
  mode) if native; then echo wine32; else echo wow64; fi ;;
  ensure) ensure ;;
  *) echo "usage: $0 native|mode|ensure" >&2; exit 2 ;;
esac
