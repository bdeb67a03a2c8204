#!/usr/bin/env bash
# Signs Windows files (corvtune.exe, corvtune.com, the .msi) in place with
# osslsigncode, when a certificate is given:
#
#   CORV_SIGN_PKCS12         the certificate and its key, a PKCS#12 (.p12/.pfx) file
#   CORV_SIGN_PASSWORD       its password (may be empty)
#   CORV_SIGN_TIMESTAMP_URL  optional: an RFC 3161 timestamp server, so the
#                            signature outlives the certificate
#
#   scripts/sign-windows.sh FILE...
#
# Without CORV_SIGN_PKCS12 it signs nothing and says so: the release is then
# unsigned. Without a timestamp server the signing time is the release's
# (SOURCE_DATE_EPOCH), so signing the same files again gives the same bytes.
set -euo pipefail

if [ -z "${CORV_SIGN_PKCS12:-}" ]; then
    echo "sign-windows.sh: no CORV_SIGN_PKCS12, the Windows files stay unsigned"
    exit 0
fi
[ -r "$CORV_SIGN_PKCS12" ] || { echo "sign-windows.sh: cannot read $CORV_SIGN_PKCS12" >&2; exit 1; }
command -v osslsigncode >/dev/null || {
    echo "sign-windows.sh: osslsigncode is missing (apt install osslsigncode)" >&2
    exit 1
}

when=()
if [ -n "${CORV_SIGN_TIMESTAMP_URL:-}" ]; then
    when=(-ts "$CORV_SIGN_TIMESTAMP_URL")
elif [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    when=(-time "$SOURCE_DATE_EPOCH")
fi

for file in "$@"; do
    # The password goes through a pipe, never the command line others can read.
    osslsigncode sign -pkcs12 "$CORV_SIGN_PKCS12" -readpass <(printf '%s' "${CORV_SIGN_PASSWORD:-}") \
        -n "Corvane 3D Graphics Tweak Utility" -h sha256 "${when[@]}" \
        -in "$file" -out "$file.signed" >/dev/null || {
        rm -f "$file.signed"
        echo "sign-windows.sh: could not sign $file" >&2
        exit 1
    }
    mv "$file.signed" "$file"
    echo "signed $file"
done
