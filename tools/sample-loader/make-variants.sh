#!/usr/bin/env bash
# Makes the sample loader's variants for the trust checks, each signed (or
# not) with a throw-away self-signed certificate made here:
#   signed.lod        signed by "Orvex Sample Publisher", the name trust.ini accepts
#   other-signer.lod  signed by "Orvex Other Publisher", which it does not
#   nul-signer.lod    signed by the accepted name, a NUL and more
#   probe-import.lod  the probe variant (it imports orvexprobe.dll), signed
#                     by the accepted name
#   tampered.lod      signed.lod with one code byte changed after signing
#   unsigned.lod      the DLL as it was built
#   signed.lod.z      signed.lod in the engine's compressed form
#   trust.ini         the test trust settings: the accepted name, no digests
# Usage: make-variants.sh SAMPLE-LOADER.dll OUTPUT-DIRECTORY COMPRESS-SCRIPT PROBE-VARIANT.dll
set -euo pipefail
in=$1
out=$2
compress=$3
probe=$4
accepted="Orvex Sample Publisher"
other="Orvex Other Publisher"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# sign NAME INPUT OUTPUT: a fresh certificate for NAME, then the signature.
sign() {
  openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -sha256 \
    -subj "/CN=$1/O=Orvex Tests" \
    -addext "extendedKeyUsage=codeSigning" -addext "keyUsage=digitalSignature" \
    -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
  rm -f "$3"
  osslsigncode sign -certs "$work/cert.pem" -key "$work/key.pem" -h sha256 \
    -n "Orvex sample loader" -in "$2" -out "$3" >/dev/null
}

cp -f "$in" "$work/unsigned.lod"
sign "$accepted" "$work/unsigned.lod" "$work/signed.lod"
sign "$other" "$work/unsigned.lod" "$work/other-signer.lod"
sign "$accepted" "$probe" "$work/probe-import.lod"
# The python on PATH may lack the cryptography module that Debian's has.
py=python3
"$py" -c 'import cryptography' 2>/dev/null || py=/usr/bin/python3
"$py" "$(dirname "$0")/make-nul-name-certificate.py" "$accepted" "$work/key.pem" "$work/cert.pem"
osslsigncode sign -certs "$work/cert.pem" -key "$work/key.pem" -h sha256 \
  -n "Orvex sample loader" -in "$work/unsigned.lod" -out "$work/nul-signer.lod" >/dev/null

# Change one byte in the middle of the first section's raw data.
python3 "$(dirname "$0")/../../build-aux/tamper-pe.py" "$work/signed.lod" "$work/tampered.lod"
python3 "$compress" "$work/signed.lod" "$work/signed.lod.z"

cat > "$work/trust.ini" <<INI
; Test trust settings: only the sample publisher, no unsigned builds.
[trust]
publisher1=$accepted
revocationURL=http://127.0.0.1:1/revoked
support=loaders@example.test
INI

for f in signed.lod other-signer.lod nul-signer.lod probe-import.lod tampered.lod unsigned.lod signed.lod.z trust.ini; do
  mv -f "$work/$f" "$out/$f"
done
