#!/usr/bin/env bash
# Signs a PE file with a throw-away self-signed code-signing certificate
# made for the call (osslsigncode stamps the image checksum again).
# Usage: sign-test-program.sh INPUT.exe OUTPUT.exe "SIGNER NAME" "DESCRIPTION"
set -euo pipefail
in=$1
out=$2
signer=$3
description=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -sha256 \
  -subj "/CN=$signer/O=Orvex Tests" \
  -addext "extendedKeyUsage=codeSigning" -addext "keyUsage=digitalSignature" \
  -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null

osslsigncode sign -certs "$work/cert.pem" -key "$work/key.pem" -h sha256 \
  -n "$description" -in "$in" -out "$work/signed.exe" >/dev/null
mv -f "$work/signed.exe" "$out"
