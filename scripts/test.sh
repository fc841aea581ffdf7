#!/usr/bin/env bash
# Runs every test: the native build (ASan + UBSan) and its tests, the threaded subsystems' tests
# under ThreadSanitizer, short fuzzing runs, the win64
# build and the same tests under Wine (including the end-to-end tests, in an Xvfb display), and
# the win32 build.
# Stops at the first failure. Expects the dependencies of scripts/setup-deps.sh.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
jobs="$(nproc 2>/dev/null || echo 2)"

step() { printf '\n=== %s ===\n' "$*"; }

step "native: configure and build"
cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"
step "native: tests"
ctest --preset native -j "$jobs"
step "native-tsan: the threaded subsystems' tests under ThreadSanitizer"
cmake --preset native-tsan >/dev/null
cmake --build --preset native-tsan -j "$jobs"
ctest --preset native-tsan -j "$jobs"
step "native: the demo game directory checks clean"
build/native/src/check/velmora_check --all-mods build/native/demo-game

step "fuzz: every reader of outside bytes, ${FUZZ_SECONDS:=10} s each"
FUZZ_SECONDS="$FUZZ_SECONDS" bash scripts/fuzz.sh

step "win64: configure and build"
cmake --preset win64 >/dev/null
cmake --build --preset win64 -j "$jobs"

# A throw-away Wine prefix, initialised once for this run.
export WINEPREFIX="${LAUNCHER_WINEPREFIX:-$(mktemp -d /tmp/launcher-wine.XXXXXX)}"
. "$root/scripts/wine-env.sh"
launcher_wine_env
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  if [ -z "${LAUNCHER_WINEPREFIX:-}" ]; then
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
  fi
}
trap cleanup EXIT
launcher_start_xvfb 90 120
step "win64: initialise Wine prefix $WINEPREFIX"
/usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1 || true
/usr/lib/wine/wineserver -w 2>/dev/null || true

step "win64: tests under Wine"
ctest --preset win64 -j 1

step "win32: configure and build"
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$jobs"

# Release package: two more win32 builds, without ccache, in two copies of the tree, compared
# byte for byte (executables, package, demo packages); then the package signed and verified.
step "package: reproducible win32 package, signing"
bash tests/package/test_package.sh

step "all tests passed"
