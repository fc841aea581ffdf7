#!/usr/bin/env bash
# Installs every Debian package the builds and tests need, and fetches the zlib source
# package whose minizip sources the MinGW builds compile. Idempotent, non-interactive, and
# quick when nothing is missing.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"

packages=(
  build-essential cmake ninja-build pkg-config
  zlib1g-dev libminizip-dev libboost-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  gcc-mingw-w64-x86-64-posix gcc-mingw-w64-i686-posix
  binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
  libz-mingw-w64-dev
  wine wine64 xvfb xauth imagemagick
  dpkg-dev
  clang-14 libclang-rt-14-dev
  osslsigncode openssl unzip
  locales
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# apt-get source needs a deb-src entry; add one mirroring the binary sources when absent.
need_src=0
if [ ! -f "$root/third_party/zlib-src/.fetched" ]; then need_src=1; fi
has_debsrc() {
  grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null
}

updated=0
apt_update() {
  if [ "$updated" -eq 0 ]; then
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    updated=1
  fi
}

if [ "$need_src" -eq 1 ] && ! has_debsrc; then
  codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$codename" "$codename" | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/launcher-deb-src.sources >/dev/null
  updated=0
  apt_update
fi

if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup-deps: installing ${missing[*]}"
  apt_update
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if [ "$need_src" -eq 1 ]; then
  apt_update
  rm -rf "$root/third_party/zlib-src"
  mkdir -p "$root/third_party/zlib-src"
  (cd "$root/third_party/zlib-src" && apt-get source -qq zlib >/dev/null 2>&1 || apt-get source zlib)
  dir="$(find "$root/third_party/zlib-src" -maxdepth 1 -mindepth 1 -type d -name 'zlib-*' | head -n 1)"
  if [ -z "$dir" ] || [ ! -f "$dir/contrib/minizip/unzip.c" ]; then
    echo "setup-deps: zlib source package has no contrib/minizip" >&2
    exit 1
  fi
  ln -sfn "$(basename "$dir")" "$root/third_party/zlib-src/current"
  touch "$root/third_party/zlib-src/.fetched"
fi

# A locale with a decimal comma, so that the tests can show that numbers read the same
# whatever locale a program installs.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf8'; then
  "${sudo_cmd[@]}" sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE\.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi

echo "setup-deps: all dependencies present"
