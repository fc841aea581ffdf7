#!/usr/bin/env bash
# Checks of the release package: two clean win32 builds of this source tree, copied into two
# folders, give byte-identical executables, packages and demo packages, with no extra fields
# (times, owners) in any zip entry; and scripts/sign.sh signs the package's executables with a
# throw-away certificate so that the signatures verify (and a changed byte breaks them).
#
# The builds run without ccache: a cache hit would give both builds the same object files and
# hide a compiler output that depends on the folder or the time. Set PACKAGE_TEST_KEEP=1 to keep
# the folders (the path is printed).
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"
work="$(mktemp -d "${TMPDIR:-/tmp}/launcher-package.XXXXXX")"
if [ -z "${PACKAGE_TEST_KEEP:-}" ]; then trap 'rm -rf "$work"' EXIT; fi
echo "package test: working in $work"

passed=0
failed=0
pass() { echo "PASS: $*"; passed=$((passed + 1)); }
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }

unset CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER
export CCACHE_DISABLE=1

# The files git knows (tracked and new, not ignored) as they are in the work tree; the fetched
# third-party sources through a link.
copy_tree() {
  mkdir -p "$1"
  (cd "$root" && git ls-files -z --cached --others --exclude-standard |
     while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
     xargs -0 cp -P --parents -t "$1")
  ln -s "$root/third_party" "$1/third_party"
}

# Folder names of different lengths, so that a path left in an output also shifts its bytes.
first="$work/a"
second="$work/second-build-folder"
for tree in "$first" "$second"; do
  copy_tree "$tree"
  echo "package test: building the win32 package in $tree"
  (cd "$tree" && cmake --preset win32 >"$tree.configure.log" 2>&1 &&
     cmake --build --preset win32 -j "$jobs" --target package >"$tree.build.log" 2>&1) || {
    tail -n 40 "$tree.configure.log" "$tree.build.log" 2>/dev/null
    fail "win32 package build in $tree"
    echo "$passed passed, $failed failed"
    exit 1
  }
done

# What is compared: every executable (CMake's own probes left out), the demo packages and the
# release package.
outputs() {
  (cd "$1/build/win32" && find . \( -name CMakeFiles -o -name _CPack_Packages \) -prune -o -type f \
     \( -name '*.exe' -o -name '*.vdz' -o -name 'velmora_launcher-*.zip' \) -print | sort)
}
outputs "$first" >"$work/first.list"
outputs "$second" >"$work/second.list"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$first/build/win32/CMakeCache.txt")"
package="velmora_launcher-$version-win32.zip"

required=(./src/launcher/win32/velmora_launcher.exe ./demo-game/velmora_launcher.exe "./$package"
          ./demo-game/data1.vdz ./demo-game/data2.vdz ./demo-game/data3.vdz ./demo-game/data4.vdz)
missing=0
for f in "${required[@]}"; do
  grep -qxF "$f" "$work/first.list" || { fail "the build made no $f"; missing=1; }
done
[ "$missing" -eq 1 ] || pass "the build made the launcher, the package $package and the four demo packages"

if cmp -s "$work/first.list" "$work/second.list"; then
  pass "both builds made the same $(wc -l <"$work/first.list") files"
else
  fail "the builds made different files: $(diff "$work/first.list" "$work/second.list" | tr '\n' ' ')"
fi
differ=()
while IFS= read -r f; do
  [ -f "$second/build/win32/$f" ] || continue
  cmp -s "$first/build/win32/$f" "$second/build/win32/$f" || differ+=("$f")
done <"$work/first.list"
if [ "${#differ[@]}" -eq 0 ]; then
  pass "every executable and package is byte-identical across the two builds"
else
  fail "different bytes in the two builds: ${differ[*]}"
fi

# Every entry of every zip: no extra field, the one fixed time, members in byte order.
zips=("$first/build/win32/$package" "$first"/build/win32/demo-game/*.vdz)
bad_zip=()
for z in "${zips[@]}"; do
  details="$(zipinfo -v "$z")"
  entries="$(zipinfo -1 "$z")"
  count="$(printf '%s\n' "$entries" | wc -l)"
  no_extra="$(printf '%s\n' "$details" | grep -c 'length of extra field: *0 bytes' || true)"
  fixed_time="$(printf '%s\n' "$details" | grep -c 'file last modified on (DOS date/time): *2024 Jan 1 00:00:00' || true)"
  sorted="$(printf '%s\n' "$entries" | LC_ALL=C sort)"
  if [ "$no_extra" -ne "$count" ] || [ "$fixed_time" -ne "$count" ] || [ "$sorted" != "$entries" ] ||
     printf '%s\n' "$details" | grep -q 'UT extra field\|Unix UID'; then
    bad_zip+=("$(basename "$z")")
  fi
done
if [ "${#bad_zip[@]}" -eq 0 ]; then
  pass "zip entries carry no extra fields, one fixed time and sorted names (${#zips[@]} archives)"
else
  fail "zip entries with extra fields, other times or unsorted names: ${bad_zip[*]}"
fi

# The package: the stripped launcher, the guide and the README, and nothing of the build.
listing="$(zipinfo -1 "$first/build/win32/$package" | tr '\n' ' ')"
expected="README-launcher.txt modding-guide.md "
if grep -q '^velmora_check\.exe$' <(zipinfo -1 "$first/build/win32/$package"); then
  expected+="velmora_check.exe "
fi
expected+="velmora_launcher.exe "
if [ "$listing" = "$expected" ]; then
  pass "the package holds $listing"
else
  fail "the package holds '$listing', expected '$expected'"
fi
mkdir "$work/unsigned"
(cd "$work/unsigned" && cmake -E tar xf "$first/build/win32/$package")
if i686-w64-mingw32-objdump -h "$work/unsigned/velmora_launcher.exe" | grep -q '\.debug\|\.stab' ||
   [ -n "$(i686-w64-mingw32-nm "$work/unsigned/velmora_launcher.exe" 2>/dev/null | head -n 1)" ]; then
  fail "the packaged launcher still has symbols"
else
  pass "the packaged launcher is stripped ($(stat -c %s "$work/unsigned/velmora_launcher.exe") bytes)"
fi
if grep -q "Velmora launcher $version (win32)" "$work/unsigned/README-launcher.txt" &&
   grep -q "Velmora launcher $version" "$work/unsigned/modding-guide.md" &&
   grep -q "version=\"$version\.0\"" <(strings -a "$work/unsigned/velmora_launcher.exe") &&
   grep -q "^$version\.0$" <(strings -a -e l "$work/unsigned/velmora_launcher.exe"); then
  pass "the README, the guide, the manifest and the version resource carry version $version"
else
  fail "the project version $version is missing from the README, the guide, the manifest or the version resource"
fi

# Signing with a throw-away certificate.
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" -days 2 \
  -subj "/CN=Velmora throw-away signer" >/dev/null 2>&1
if bash "$root/scripts/sign.sh" --cert "$work/cert.pem" --key "$work/key.pem" \
     --out "$work/signed.zip" "$first/build/win32/$package" >"$work/sign.log" 2>&1; then
  mkdir "$work/signed"
  (cd "$work/signed" && cmake -E tar xf "$work/signed.zip")
  if [ "$(zipinfo -1 "$work/signed.zip" | tr '\n' ' ')" = "$listing" ]; then
    pass "the signed package holds the same files"
  else
    fail "the signed package holds $(zipinfo -1 "$work/signed.zip" | tr '\n' ' ')"
  fi
  for exe in "$work"/signed/*.exe; do
    name="$(basename "$exe")"
    if osslsigncode verify -CAfile "$work/cert.pem" -in "$exe" >"$work/verify.log" 2>&1; then
      pass "$name is signed and its signature verifies"
    else
      cat "$work/verify.log"
      fail "$name: the signature does not verify"
    fi
    # Neither the unsigned file nor one with a byte of code changed after signing verifies.
    cp "$exe" "$work/tampered.exe"
    byte="$(od -An -tu1 -j4096 -N1 "$exe" | tr -d ' ')"
    printf "\\$(printf %03o $((255 - byte)))" | dd of="$work/tampered.exe" bs=1 seek=4096 conv=notrunc status=none
    if osslsigncode verify -CAfile "$work/cert.pem" -in "$work/unsigned/$name" >/dev/null 2>&1; then
      fail "$name without a signature verifies all the same"
    elif osslsigncode verify -CAfile "$work/cert.pem" -in "$work/tampered.exe" >/dev/null 2>&1; then
      fail "$name changed after signing still verifies"
    else
      pass "$name unsigned, or changed after signing, fails verification"
    fi
  done
else
  cat "$work/sign.log"
  fail "scripts/sign.sh failed"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
