#!/usr/bin/env bash
# Builds the release packages of both Windows builds, velmora_launcher-<version>-win32.zip and
# -win64.zip, with the `package` target of each preset build, and copies them into out/ (or the
# folder given as the only argument). Expects the dependencies of scripts/setup-deps.sh.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
jobs="$(nproc 2>/dev/null || echo 2)"
out="${1:-$root/out}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

for preset in win32 win64; do
  printf '\n=== %s: configure and build the package ===\n' "$preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs" --target package
  version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "build/$preset/CMakeCache.txt")"
  cp "build/$preset/velmora_launcher-$version-$preset.zip" "$out/"
  echo "package: $out/velmora_launcher-$version-$preset.zip"
done
