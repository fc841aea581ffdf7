#!/usr/bin/env bash
# Start-up benchmark under Wine: the time from process creation to a visible launch dialog of
# velmora_launcher.exe, against a bare program that only shows one dialog from a resource
# template (built here with the same MinGW toolchain and flags), on the demo game directory,
# on a copy whose four data packages hold 50,000 members each, and on a copy with loose Speech
# and Subtitles banks of 2 MB and 4 MB per language (generated deterministically by
# bench_startup_bench --prepare: sentences of 4 to 24 words, about 3% of them with a "$(key)"
# reference). A third program, the window
# floor (bench/startup/window_floor.cpp), shows the launcher's own windows from its own
# resources and does nothing else: the launcher's time over the floor's is what the launcher's
# work adds to what its windows cost. The programs run interleaved, in a Wine prefix and an
# Xvfb display of the benchmark's own; the driver prints every round, the medians and the
# ratios. Then the launcher's processor time while idle with
# its window up (demo directory, three processes) is read from /proc: every thread's time on
# a processor, before and after the idle seconds.
# Not part of the test command.
#
# Usage: bash bench/startup_wine.sh [rounds (default 15)] [idle seconds (default 5)]
# Environment: STARTUP_WINEPREFIX (default build/startup-wine/prefix), STARTUP_DISPLAYS (the
# Xvfb display numbers to try, default "120 139"; ignored when DISPLAY is set),
# STARTUP_LAUNCHER (the launcher to measure, default the one the win64 build makes; for
# comparing builds), STARTUP_NO_BUILD=1 (use the builds as they are).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
rounds="${1:-15}"
idle="${2:-5}"
out="$root/build/startup-wine"
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
cxx=x86_64-w64-mingw32-g++-posix
windres=x86_64-w64-mingw32-windres
strip=x86_64-w64-mingw32-strip

for tool in cmake ninja "$cxx" "$windres" "$strip" "$wine" Xvfb; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "startup_wine: $tool is missing; run: bash scripts/setup-deps.sh" >&2
    exit 1
  fi
done

cd "$root"
if [ "${STARTUP_NO_BUILD:-0}" != 1 ]; then
  echo "startup_wine: building the launcher (win64) and the game preparation tool (release)"
  cmake --preset win64 >/dev/null
  cmake --build --preset win64 --target demo_game
  cmake --preset release >/dev/null
  cmake --build --preset release --target bench_startup_bench
fi
launcher="${STARTUP_LAUNCHER:-$root/build/win64/demo-game/velmora_launcher.exe}"

mkdir -p "$out/bare"
# The launcher is a static release build for the GUI subsystem; the bare program and the window
# floor get the same (and are stripped too, like the launcher's copies below).
"$windres" -O coff "$root/bench/startup/bare_dialog.rc" -o "$out/bare/bare_dialog.res"
"$cxx" -O2 -static -s -mwindows -o "$out/bare/bare_dialog.exe" "$root/bench/startup/bare_dialog.cpp" "$out/bare/bare_dialog.res"
# The window floor: the launcher's windows from its own resources (configured by the win64
# preset), without the launcher's work.
mkdir -p "$out/floor"
if [ ! -f "$root/build/win64/resources/launcher.manifest" ]; then
  echo "startup_wine: the launcher's generated resources are missing; run: cmake --preset win64" >&2
  exit 1
fi
"$windres" -O coff -I "$root/build/win64/resources" -I "$root/resources/art" -I "$root/resources" \
  "$root/resources/launcher.rc" -o "$out/floor/window_floor.res"
"$cxx" -O2 -static -s -mwindows -o "$out/floor/window_floor.exe" "$root/bench/startup/window_floor.cpp" "$out/floor/window_floor.res" \
  -lcomctl32 -lole32
"$cxx" -O2 -static -o "$out/startup_driver.exe" "$root/bench/startup/startup_driver.cpp"

"$root/build/release/bench/bench_startup_bench" --prepare "$out/games"
# The launcher as it ships: stripped, as the package and `cmake --install --strip` have it.
for game in demo 4x50k banks; do
  "$strip" -o "$out/games/$game/velmora_launcher.exe" "$launcher"
done

export WINEPREFIX="${STARTUP_WINEPREFIX:-$out/prefix}"
. "$root/scripts/wine-env.sh"
launcher_wine_env
read -r first last <<<"${STARTUP_DISPLAYS:-120 139}"
launcher_start_xvfb "$first" "$last"
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "startup_wine: preparing the Wine prefix $WINEPREFIX (once)"
  "$wine" wineboot -i >/dev/null 2>&1 || true
  "$wineserver" -w 2>/dev/null || true
fi

windows() { echo "Z:${1//\//\\}"; }
echo "startup_wine: $rounds rounds, load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
"$wine" "$out/startup_driver.exe" "$rounds" "$(windows "$out/bare")" "floor=$(windows "$out/floor/window_floor.exe")" \
  "demo=$(windows "$out/games/demo")" "4x50k=$(windows "$out/games/4x50k")" "banks=$(windows "$out/games/banks")"

# Nanoseconds on a processor of every thread of a process.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f", s}'; }
demo_windows="$(windows "$out/games/demo")"
idle_results=()
for run in 1 2 3; do
  log="$out/idle-$run.log"
  "$wine" "$out/startup_driver.exe" idle "$demo_windows" "$((idle + 2))" >"$log" 2>&1 &
  driver=$!
  for _ in $(seq 600); do grep -q "visible\|no window" "$log" 2>/dev/null && break; sleep 0.1; done
  # The launcher's Unix process: its command line is the Windows path the driver started.
  pid="$(ps -eo pid=,args= | grep -F "$demo_windows\\velmora_launcher.exe" | grep -v grep | awk 'NR == 1 {print $1}')"
  if [ -n "$pid" ] && grep -q visible "$log"; then
    sleep 1
    before="$(cpu_ns "$pid")"
    sleep "$idle"
    after="$(cpu_ns "$pid")"
    idle_results+=("$(awk -v a="$before" -v b="$after" -v s="$idle" 'BEGIN {printf "%.3f", (b - a) / 1e6 / s}')")
  fi
  wait "$driver" || true
done
if [ "${#idle_results[@]}" -gt 0 ]; then
  median="$(printf '%s\n' "${idle_results[@]}" | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}')"
  echo "  idle CPU of the launcher (demo, ${idle} s each): ${idle_results[*]} ms per second, median $median"
else
  echo "  idle CPU of the launcher: could not be measured (no launcher process found)"
fi
echo "startup_wine: load average afterwards $(cut -d' ' -f1-3 /proc/loadavg)"
