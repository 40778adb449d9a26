#!/bin/bash
# Makes the certificates of the TLS test servers in DIR (the leaves again on
# every call, so nothing expires between runs):
#   ca.pem, ca.key        the test CA (what the tests trust), kept while it
#                         has a year left: the test run puts it into the
#                         Wine prefix's root store, which keeps what it got
#   leaf-127.0.0.N.pem    a leaf of the test CA for 127.0.0.1 to 127.0.0.4
#   self-signed.pem       a self-signed leaf for 127.0.0.5
#   unknown-ca.pem        a leaf for 127.0.0.6 of a CA nobody trusts
#   unknown-ca-root.pem   that CA's certificate (made anew on every call),
#                         for the tests of an operator's own CA
#   expired.pem           a leaf of the test CA for 127.0.0.7, expired
#   wrong-host.pem        a leaf of the test CA for "wrong.invalid", served
#                         on 127.0.0.8
# Each leaf file holds the certificate, then its key.
set -euo pipefail
dir=${1:?usage: make-test-certs.sh DIR}
mkdir -p "$dir"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A CA: key and certificate, valid from now for ten years.
make_ca() {
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/$1.key" -out "$work/$1.crt" -days 3650 \
    -subj "/O=Orvex Test/CN=$2" -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
}

# A leaf of CA $2 for the subject alternative names $3, valid from $4 to
# $5 (YYMMDDHHMMSSZ), into $1.pem.
make_leaf() {
  local name=$1 ca=$2 san=$3 start=$4 end=$5
  openssl req -newkey rsa:2048 -nodes -keyout "$work/$name.key" -out "$work/$name.csr" \
    -subj "/O=Orvex Test/CN=$name" 2>/dev/null
  printf 'basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\nsubjectAltName=%s\n' \
    "$san" >"$work/$name.ext"
  mkdir -p "$work/db-$name"
  : >"$work/db-$name/index.txt"
  printf '[ca]\ndefault_ca=ca\n[ca]\ndatabase=%s\nnew_certs_dir=%s\nserial=%s\ndefault_md=sha256\npolicy=any\nunique_subject=no\n[any]\nO=optional\nCN=supplied\n' \
    "$work/db-$name/index.txt" "$work/db-$name" "$work/db-$name/serial" >"$work/$name.cnf"
  openssl rand -hex 16 >"$work/db-$name/serial"
  openssl ca -batch -notext -config "$work/$name.cnf" -cert "$work/$ca.crt" -keyfile "$work/$ca.key" \
    -in "$work/$name.csr" -out "$work/$name.crt" -startdate "$start" -enddate "$end" \
    -extfile "$work/$name.ext" 2>/dev/null
  cat "$work/$name.crt" "$work/$name.key" >"$dir/$name.pem"
}

yesterday=$(date -u -d '-1 day' +%y%m%d%H%M%SZ)
later=$(date -u -d '+2 years' +%y%m%d%H%M%SZ)
lastyear=$(date -u -d '-1 year' +%y%m%d%H%M%SZ)
lastmonth=$(date -u -d '-1 month' +%y%m%d%H%M%SZ)

if [ -f "$dir/ca.key" ] && [ -f "$dir/ca.pem" ] && openssl x509 -in "$dir/ca.pem" -noout -checkend 31536000 >/dev/null; then
  cp "$dir/ca.key" "$work/ca.key"
  cp "$dir/ca.pem" "$work/ca.crt"
else
  make_ca ca "Orvex Test CA"
  cp "$work/ca.key" "$dir/ca.key"
fi
make_ca other "Orvex Unknown CA"
for n in 1 2 3 4; do
  make_leaf "leaf-127.0.0.$n" ca "IP:127.0.0.$n" "$yesterday" "$later"
done
make_leaf unknown-ca other "IP:127.0.0.6" "$yesterday" "$later"
cp "$work/other.crt" "$dir/unknown-ca-root.pem"
make_leaf expired ca "IP:127.0.0.7" "$lastyear" "$lastmonth"
make_leaf wrong-host ca "DNS:wrong.invalid" "$yesterday" "$later"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/self.key" -out "$work/self.crt" -days 365 \
  -subj "/O=Orvex Test/CN=127.0.0.5" -addext "subjectAltName=IP:127.0.0.5" 2>/dev/null
cat "$work/self.crt" "$work/self.key" >"$dir/self-signed.pem"
cp "$work/ca.crt" "$dir/ca.pem.part"
mv "$dir/ca.pem.part" "$dir/ca.pem"
