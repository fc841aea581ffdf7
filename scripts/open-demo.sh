#!/usr/bin/env bash
# Builds the 64-bit Windows launcher with the demo game directory and opens it there under
# Wine: on the user's display when there is one, otherwise in a virtual X display (Xvfb),
# saving a screenshot of the launcher and saying where it is. Expects the dependencies of
# scripts/setup-deps.sh.
#
# Environment: LAUNCHER_DEMO_BUILD (build folder, default build/win64), WINEPREFIX (default
# build/wine-demo, a prefix of the demo's own), LAUNCHER_DEMO_WAIT (seconds to wait for the
# window in Xvfb before the screenshot, default 60).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${LAUNCHER_DEMO_BUILD:-$root/build/win64}"
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

for tool in cmake ninja x86_64-w64-mingw32-g++-posix "$wine"; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "open-demo: $tool is missing; run: bash scripts/setup-deps.sh" >&2
    exit 1
  fi
done

echo "open-demo: building the launcher and the demo game directory in $build"
cmake --preset win64 -B "$build" >/dev/null
cmake --build "$build" --target demo_game -j "$(nproc 2>/dev/null || echo 2)"
game="$build/demo-game"
if [ ! -f "$game/velmora_launcher.exe" ]; then
  echo "open-demo: $game/velmora_launcher.exe was not built" >&2
  exit 1
fi

export WINEPREFIX="${WINEPREFIX:-$build/wine-demo}"
. "$root/scripts/wine-env.sh"
launcher_wine_env

headless=0
if [ -z "${DISPLAY:-}" ]; then headless=1; fi
launcher_start_xvfb 60 99
launcher_pid=""
cleanup() {
  if [ -n "$launcher_pid" ]; then
    kill "$launcher_pid" 2>/dev/null || true
    wait "$launcher_pid" 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "open-demo: preparing the Wine prefix $WINEPREFIX (once)"
  "$wine" wineboot -i >/dev/null 2>&1 || true
  "$wineserver" -w 2>/dev/null || true
fi

cd "$game"
if [ "$headless" -eq 0 ]; then
  echo "open-demo: opening the launcher on $DISPLAY in $game (close it or press Cancel to end)"
  "$wine" velmora_launcher.exe
  exit 0
fi

# No window manager draws frames in Xvfb: let Wine draw them, so the caption shows.
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1 || true

marker="$(mktemp)"
"$wine" velmora_launcher.exe &
launcher_pid=$!
# The launcher writes config/options.txt during start-up, just before it opens its window.
waited=0
limit="${LAUNCHER_DEMO_WAIT:-60}"
while [ "$waited" -lt "$limit" ]; do
  if [ "$game/config/options.txt" -nt "$marker" ]; then break; fi
  if ! kill -0 "$launcher_pid" 2>/dev/null; then
    echo "open-demo: the launcher ended before it showed its window" >&2
    exit 1
  fi
  sleep 1
  waited=$((waited + 1))
done
rm -f "$marker"
sleep 4

screenshot="$build/demo-launcher.png"
import -window root "$screenshot"
# Trim the empty screen around the window.
convert "$screenshot" -trim +repage "$screenshot" 2>/dev/null || true
echo "open-demo: no display; the launcher ran in Xvfb on $DISPLAY in $game"
echo "open-demo: screenshot saved to $screenshot"
