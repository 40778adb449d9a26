#!/usr/bin/env bash
# Makes the Authenticode test files from a PE file:
#   unsigned.exe  the input as it is
#   signed.exe    signed with a throw-away self-signed certificate
#   tampered.exe  signed.exe with one code byte changed after signing
#   signer.txt    the certificate's common name
# Usage: make-signed-fixtures.sh INPUT.exe OUTPUT-DIRECTORY
set -euo pipefail
in=$1
out=$2
signer="Orvex Test Publisher"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp -f "$in" "$out/unsigned.exe"
bash "$(dirname "$0")/sign-test-program.sh" "$out/unsigned.exe" "$work/signed.exe" "$signer" "Orvex signed sample"

# Change one byte in the middle of the first section's raw data.
python3 "$(dirname "$0")/tamper-pe.py" "$work/signed.exe" "$work/tampered.exe"

mv -f "$work/signed.exe" "$out/signed.exe"
mv -f "$work/tampered.exe" "$out/tampered.exe"
printf '%s' "$signer" > "$out/signer.txt"
