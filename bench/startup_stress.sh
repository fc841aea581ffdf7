#!/usr/bin/env bash
# Start-up stress run under Wine: starts the win64 launcher many times on the demo game
# directory and on a copy whose four data packages hold 50,000 members each, optionally with
# every processor kept busy, and requires each start to show its window within a bound. A start
# that does not is a hang: its threads' stacks (gdb on the Wine process, and each thread's
# kernel wait channel) are written to build/startup-stress/hang-<n>.txt before it is ended.
# Prints one summary line per game directory: starts, windows shown, hangs, starts that ended
# without a window, and the slowest start. A tool, not a test.
#
# Usage: bash bench/startup_stress.sh [starts per game (default 300)] [bound seconds (default 60)]
# Environment: STRESS_LOAD (busy processes beside the run, default the number of cores; 0 for
# none), STARTUP_LAUNCHER (the launcher to start, default the win64 build's), STARTUP_NO_BUILD=1
# (use the builds as they are), STRESS_GAMES (default "demo 4x50k"), STARTUP_WINEPREFIX (default
# build/startup-stress/prefix), STARTUP_DISPLAYS (default "140 159").
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
starts="${1:-300}"
bound="${2:-60}"
out="$root/build/startup-stress"
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
cxx=x86_64-w64-mingw32-g++-posix
strip=x86_64-w64-mingw32-strip

cd "$root"
if [ "${STARTUP_NO_BUILD:-0}" != 1 ]; then
  cmake --preset win64 >/dev/null
  cmake --build --preset win64 --target demo_game
  cmake --preset release >/dev/null
  cmake --build --preset release --target bench_startup_bench
fi
launcher="${STARTUP_LAUNCHER:-$root/build/win64/demo-game/velmora_launcher.exe}"
games="${STRESS_GAMES:-demo 4x50k}"

mkdir -p "$out"
"$cxx" -O2 -static -o "$out/startup_driver.exe" "$root/bench/startup/startup_driver.cpp"
if [ ! -d "$out/games/4x50k" ]; then
  "$root/build/release/bench/bench_startup_bench" --prepare "$out/games"
fi
for game in $games; do
  "$strip" -o "$out/games/$game/velmora_launcher.exe" "$launcher"
done

export WINEPREFIX="${STARTUP_WINEPREFIX:-$out/prefix}"
mkdir -p "$(dirname "$WINEPREFIX")"
. "$root/scripts/wine-env.sh"
launcher_wine_env
read -r first last <<<"${STARTUP_DISPLAYS:-140 159}"
launcher_start_xvfb "$first" "$last"
load_pids=()
cleanup() {
  for pid in "${load_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  "$wineserver" -k 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  "$wine" wineboot -i >/dev/null 2>&1 || true
  "$wineserver" -w 2>/dev/null || true
fi
for _ in $(seq "${STRESS_LOAD:-$(nproc)}"); do
  (while :; do :; done) &
  load_pids+=("$!")
done

windows() { echo "Z:${1//\//\\}"; }
# Every thread's stack of the hanging launcher's Wine process, and where each waits in the kernel.
dump() {
  local dir="$1" file="$2" pid
  pid="$(ps -eo pid=,args= | grep -F "$dir\\velmora_launcher.exe" | grep -v grep | awk 'NR == 1 {print $1}')"
  {
    echo "hang at $(date -u +%FT%TZ), load average $(cut -d' ' -f1-3 /proc/loadavg), unix pid ${pid:-none}"
    if [ -n "$pid" ]; then
      for task in /proc/"$pid"/task/*; do
        echo "thread $(basename "$task"): $(cat "$task/comm" 2>/dev/null) state $(awk '{print $3}' "$task/stat" 2>/dev/null) wchan $(cat "$task/wchan" 2>/dev/null) cpu_ns $(awk '{print $1}' "$task/schedstat" 2>/dev/null)"
      done
      timeout 60 gdb -p "$pid" -batch -ex "thread apply all bt" 2>&1 || true
    fi
  } >"$file"
}

echo "startup_stress: $starts starts per game, bound $bound s, ${STRESS_LOAD:-$(nproc)} busy processes, load average $(cut -d' ' -f1-3 /proc/loadavg)"
# One unmeasured start, which must show the window: anything else is a broken set-up, not a hang.
first_start="$("$wine" "$out/startup_driver.exe" once "$(windows "$out/games/demo")" "$bound" 0 2>&1 || true)"
if [ "${first_start%% *}" != visible ]; then
  echo "startup_stress: the first start showed no window ($first_start); check the Wine prefix and display" >&2
  exit 2
fi
hangs_total=0
for game in $games; do
  dir="$(windows "$out/games/$game")"
  shown=0 hangs=0 ended=0 slowest=0
  for n in $(seq "$starts"); do
    log="$out/start.log"
    : >"$log"
    "$wine" "$out/startup_driver.exe" once "$dir" "$bound" 90 >"$log" 2>/dev/null &
    driver=$!
    # The driver prints its verdict; on a hang it holds the process while the stacks are dumped.
    while kill -0 "$driver" 2>/dev/null && ! grep -q . "$log"; do sleep 0.1; done
    result="$(head -n 1 "$log")"
    if [ "${result%% *}" = hang ]; then
      hang_file="$out/hang-$game-$n.txt"
      dump "$dir" "$hang_file"
      echo "  $game start $n: no window within $bound s; stacks in $hang_file"
    fi
    wait "$driver" || true
    kind="${result%% *}"
    ms="${result##* }"
    case "$kind" in
      visible) shown=$((shown + 1)) ;;
      hang) hangs=$((hangs + 1)) ;;
      *) ended=$((ended + 1)) ;;
    esac
    if [ -n "$ms" ] && [ "$kind" = visible ]; then
      slowest="$(awk -v a="$slowest" -v b="$ms" 'BEGIN {print (b > a ? b : a)}')"
    fi
  done
  echo "  $game: $starts starts, $shown windows shown, $hangs hangs, $ended ended without a window, slowest ${slowest} ms"
  hangs_total=$((hangs_total + hangs))
done
echo "startup_stress: load average afterwards $(cut -d' ' -f1-3 /proc/loadavg)"
[ "$hangs_total" -eq 0 ]
