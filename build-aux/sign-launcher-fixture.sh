#!/usr/bin/env bash
# Signs a copy of the launcher with a throw-away self-signed certificate,
# for the program tests of a signed launcher build:
#   signed-launcher.exe  the signed copy (osslsigncode stamps the image
#                        checksum again, so the copy passes its own check)
#   signer.txt           the certificate's common name
# Usage: sign-launcher-fixture.sh INPUT.exe OUTPUT-DIRECTORY
set -euo pipefail
in=$1
out=$2
signer="Orvex Launcher Test Publisher"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -sha256 \
  -subj "/CN=$signer/O=Orvex Tests" \
  -addext "extendedKeyUsage=codeSigning" -addext "keyUsage=digitalSignature" \
  -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null

osslsigncode sign -certs "$work/cert.pem" -key "$work/key.pem" -h sha256 \
  -n "Orvex launcher" -in "$in" -out "$work/signed.exe" >/dev/null
mv -f "$work/signed.exe" "$out/signed-launcher.exe"
printf '%s' "$signer" > "$out/signer.txt"
