#!/usr/bin/env bash
# Signs the executables of a release package with osslsigncode (Authenticode, SHA-256) and
# writes the signed package beside it (or to --out). The package itself is left as it is.
#
#   scripts/sign.sh --cert CERT.pem --key KEY.pem [--pass-file FILE] [--timestamp URL]
#                   [--out SIGNED.zip] PACKAGE.zip
#
# CERT.pem holds the signing certificate (and its chain), KEY.pem its private key; a key with a
# password reads it from --pass-file. --timestamp names an RFC 3161 time-stamp server, so that
# the signatures stay valid after the certificate expires. Needs osslsigncode, a C++ compiler
# and minizip (scripts/setup-deps.sh installs them).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"

usage() {
  sed -n '5,6p' "$0" | sed 's/^#  *//' >&2
  exit 2
}

cert="" key="" pass_file="" timestamp="" out="" package=""
while [ $# -gt 0 ]; do
  case "$1" in
    --cert) cert="${2:-}"; shift 2 ;;
    --key) key="${2:-}"; shift 2 ;;
    --pass-file) pass_file="${2:-}"; shift 2 ;;
    --timestamp) timestamp="${2:-}"; shift 2 ;;
    --out) out="${2:-}"; shift 2 ;;
    -h|--help) usage ;;
    -*) echo "sign: unknown option $1" >&2; usage ;;
    *) [ -z "$package" ] || usage; package="$1"; shift ;;
  esac
done
[ -n "$cert" ] && [ -n "$key" ] && [ -n "$package" ] || usage
for f in "$cert" "$key" "$package" ${pass_file:+"$pass_file"}; do
  [ -f "$f" ] || { echo "sign: $f not found" >&2; exit 1; }
done
command -v osslsigncode >/dev/null || { echo "sign: osslsigncode is not installed" >&2; exit 1; }

package="$(cd "$(dirname "$package")" && pwd)/$(basename "$package")"
[ -n "$out" ] || out="${package%.zip}-signed.zip"
out="$(cd "$(dirname "$out")" && pwd)/$(basename "$out")"

work="$(mktemp -d "${TMPDIR:-/tmp}/launcher-sign.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# The same packer the build uses, so the signed package is laid out like the unsigned one.
c++ -std=c++17 -O2 "$root/tools/ZipPack.cpp" -o "$work/zippack" -lminizip -lz

mkdir "$work/files"
(cd "$work/files" && cmake -E tar xf "$package")

signed=0
while IFS= read -r -d '' exe; do
  name="$(basename "$exe")"
  args=(sign -certs "$cert" -key "$key" -h sha256 -n "${name%.*}")
  if [ -n "$pass_file" ]; then args+=(-readpass "$pass_file"); fi
  if [ -n "$timestamp" ]; then args+=(-ts "$timestamp"); fi
  osslsigncode "${args[@]}" -in "$exe" -out "$exe.signed" >/dev/null
  mv "$exe.signed" "$exe"
  echo "sign: signed $name"
  signed=$((signed + 1))
done < <(find "$work/files" -type f -iname '*.exe' -print0 | sort -z)

if [ "$signed" -eq 0 ]; then
  echo "sign: no executable in $package" >&2
  exit 1
fi
"$work/zippack" "$out" "$work/files"
echo "sign: wrote $out"
