#!/usr/bin/env bash
# A signed copy of the launcher for the program tests of a signed launcher
# build: signed-launcher.exe (passing its own checksum check) and
# signer.txt, the certificate's common name.
# Usage: sign-launcher-fixture.sh INPUT.exe OUTPUT-DIRECTORY
set -euo pipefail
signer="Orvex Launcher Test Publisher"
mkdir -p "$2"
bash "$(dirname "$0")/sign-test-program.sh" "$1" "$2/signed-launcher.exe" "$signer" "Orvex launcher"
printf '%s' "$signer" > "$2/signer.txt"
