#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/, clang with libFuzzer, ASan and UBSan), writes a seed corpus
# for each, and runs every target for a short time. Stops with a non-zero status when a target
# finds a crash, a leak, a timeout or an out-of-memory input (kept under <build>/artifacts/).
#
#   scripts/fuzz.sh [target...]      targets: parser zip locale options settings mods resolution
#                                    (default: all that exist)
#
# Environment: FUZZ_SECONDS   run time per target in seconds (default 20)
#              FUZZ_BUILD_DIR build folder (default build/fuzz)
#              FUZZ_JOBS      parallel compile jobs (default: number of cores)
#              CXX / CC       compilers (default clang++ / clang, else clang++-14 / clang-14)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build/fuzz}"
seconds="${FUZZ_SECONDS:-20}"
jobs="${FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}"
# clang++ (package clang) or clang++-14 (package clang-14), unless CXX / CC name others.
if [ -n "${CXX:-}" ]; then cxx="$CXX"; elif command -v clang++ >/dev/null 2>&1; then cxx=clang++; else cxx=clang++-14; fi
if [ -n "${CC:-}" ]; then cc="$CC"; elif command -v clang >/dev/null 2>&1; then cc=clang; else cc=clang-14; fi
mkdir -p "$build"

# libFuzzer ships with clang (Debian: clang-14 and libclang-rt-14-dev). Link a trivial target
# to find out whether it is there.
probe="$build/probe"
mkdir -p "$probe"
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$probe/probe.cpp"
if ! command -v "$cxx" >/dev/null 2>&1 ||
   ! "$cxx" -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" >"$probe/log" 2>&1; then
  echo "fuzz: $cxx cannot build libFuzzer targets; install clang-14 and libclang-rt-14-dev" >&2
  cat "$probe/log" >&2 2>/dev/null || true
  exit 2
fi

echo "=== fuzz: configure and build in $build"
cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" >/dev/null
cmake --build "$build" -j "$jobs"

# ---- Seeds: small, valid inputs that show each reader its grammar. ----
seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds/parser" "$seeds/zip" "$seeds/locale" "$seeds/options" "$seeds/settings" "$seeds/mods" \
         "$seeds/resolution"

cat >"$seeds/parser/groups.txt" <<'TEXT'
// A comment line
key = value
spaced   =   text with = signs
Group
{
   inner = 1
   a free line
   Sub
   {
      deep = "quoted // not a comment?"
   }
}

Derived : Group
{
   inner = 2
   Sub : Sub
   {
      more = 3
   }
}
Derived : Derived
{
}
<tag = is a line
:colon first
{
}
TEXT
printf '\xEF\xBB\xBFbom = yes\r\nGroup\r\n{\r\n   crlf = 1\r\n}\r\n}\r\nignored = after the closing brace\r\n' >"$seeds/parser/bom-crlf.txt"
printf 'a\n{\nb\n{\nc\n{\nd\n{\nx = 1\n' >"$seeds/parser/unclosed.txt"
cat >"$seeds/parser/options.txt" <<'TEXT'
GameOptions
{
   menu_language = 0
   screen_width = 1024
   screen_height = 768
   texture_detail_level = 2
   render_glow = true
}
TEXT

zipdir="$build/zip-seed-files"
rm -rf "$zipdir"
mkdir -p "$zipdir/Data/Locale" "$zipdir/nested/dir"
cp "$seeds/parser/groups.txt" "$zipdir/Data/Locale/Locales.TXT"
printf 'hello\n' >"$zipdir/a.txt"
printf 'HELLO\n' >"$zipdir/A.TXT.bak"
: >"$zipdir/empty.txt"
head -c 3000 /dev/zero | tr '\0' 'z' >"$zipdir/nested/dir/repeated.bin"
(cd "$zipdir" && cmake -E tar cf "$seeds/zip/several.zip" --format=zip Data a.txt A.TXT.bak empty.txt nested)
(cd "$zipdir" && cmake -E tar cf "$seeds/zip/one.zip" --format=zip a.txt)
head -c 200 "$seeds/zip/several.zip" >"$seeds/zip/truncated.zip"

{
  printf 'Ids\n{\n   0 = en\n   1 = de\n   15 = fr\n}\nEnglishNames\n{\n   en = English\n   de = German\n}\n'
  printf 'NativeNames\n{\n   en = English\n   de = Deutsch\n}\n'
  printf '\n====\n'
  printf 'Gui\n{\n   data/locale/$$/gui.txt\n   data/locale/$$$/extra.txt\n}\n'
  printf 'Subtitles\n{\n   data/locale/$$/subtitles.txt\n}\nSpeech\n{\n   data/locale/$$/speech.txt\n}\n'
  printf '\n====\n'
  printf 'launcher_title = Hello $(other)\nother = World $(launcher_title)\nopen = $(unclosed\n'
  printf 'Multi\n{\n   line_one "quoted_text" outside_quotes\n   $(launcher_title)\n}\n'
} >"$seeds/locale/three-files.txt"

# Option files: user, defaults, locked, developer.
{
  printf 'Graphics\n{\n   texture_detail_level = 100\n   shadows_level = 50\n}\nNet\n{\n   net_player_name = Ann Lee\n}\n'
  printf '\n====\n'
  printf 'Graphics\n{\n   texture_detail_level = 50\n}\nDisplay\n{\n   screen_width = 1024\n   screen_height = 768\n}\n'
  printf '\n====\n'
  printf 'Graphics\n{\n   texture_detail_level = 0\n}\nCamera\n{\n   camera_final_damper_k = 12.5\n}\n'
  printf '\n====\n'
  printf 'Graphics\n{\n   texture_detail_level = 25\n}\nNet\n{\n   net_player_name = -\n}\n'
} >"$seeds/options/four-files.txt"
cp "$seeds/parser/options.txt" "$seeds/options/user-only.txt"

cat >"$seeds/settings/launcher_conf.txt" <<'TEXT'
launcher_graphics_level
{
   low
   {
      _POSITION = 0
      texture_detail_level = 0
      shadows_level = 0
   }
   high
   {
      _POSITION = 1
      texture_detail_level = 100
      shadows_level = 100
   }
   custom
   {
   }
}
launcher_vertical_sync
{
   true
   {
      vsync = 1
   }
   false
   {
      vsync = 0
   }
}
launcher_language
{
   English
   {
      _POSITION = 5000
      menu_language = 0
      net_player_name = Ann Lee
   }
   German : English
   {
      menu_language = 1
      gamma = 1.25
   }
}
TEXT

# Active-mod file, then mod folders (first line the folder, the rest its description).
printf 'mymod\n====\nMyMod\nMy Mod\n====\nzeta\nZeta\n====\nzeta/inner\nInner\n====\n@up MyMod/loop\n====\n@here zeta/self\n' \
  >"$seeds/mods/three-mods.txt"
printf '...\n====\nMyMod\nMy Mod\n' >"$seeds/mods/dots.txt"

printf '1024x768\n' >"$seeds/resolution/plain.txt"
printf '1280x720\n\x00\x00\x1c\x00\x20\x00\x00\x00\x00\x05\x00\x00\x00\x04\x00\x00' >"$seeds/resolution/with-mode.txt"

# ---- Runs ----
available=()
for t in parser zip locale options settings mods resolution; do
  if [ -x "$build/fuzz_$t" ]; then available+=("$t"); fi
done
if [ "$#" -gt 0 ]; then selected=("$@"); else selected=("${available[@]}"); fi

failed=()
for t in "${selected[@]}"; do
  if [ ! -x "$build/fuzz_$t" ]; then
    echo "=== fuzz: $t skipped (its sources are not there)"
    continue
  fi
  corpus="$build/corpus/$t"
  artifacts="$build/artifacts/$t"
  mkdir -p "$corpus" "$artifacts"
  echo "=== fuzz: $t for ${seconds}s"
  status=0
  ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    "$build/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" "$seeds/$t" \
      >"$build/$t.log" 2>&1 || status=$?
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done|INFO: Loaded)' "$build/$t.log" || true
  if [ "$status" -ne 0 ]; then
    echo "=== fuzz: $t FAILED (status $status); log: $build/$t.log" >&2
    grep -E 'ERROR|SUMMARY|Test unit written' "$build/$t.log" >&2 || true
    failed+=("$t")
  fi
done

if [ "${#failed[@]}" -gt 0 ]; then
  echo "=== fuzz: failures in ${failed[*]}" >&2
  exit 1
fi
echo "=== fuzz: all targets ran clean"
