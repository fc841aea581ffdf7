# Sourced by the scripts that run Windows programs: Wine's quiet settings and a virtual X
# display for when there is no real one.

# Wine without debug output and without the Mono / Gecko install prompts that would block a
# headless run. The caller sets WINEPREFIX first.
launcher_wine_env() {
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEARCH=win64
}

# launcher_start_xvfb FIRST LAST: when DISPLAY is unset, starts Xvfb on the first free display
# number between FIRST and LAST, exports DISPLAY and sets xvfb_pid (empty when a display was
# already there). The caller stops it with: kill "$xvfb_pid".
launcher_start_xvfb() {
  xvfb_pid=""
  if [ -n "${DISPLAY:-}" ]; then return 0; fi
  local n
  for n in $(seq "$1" "$2"); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then break; fi
  done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$n"
  sleep 1
}
