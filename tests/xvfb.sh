# Starts an Xvfb of our own on the first free display number in FIRST..LAST
# and exports DISPLAY; xvfb_pid names the server (the caller stops it).
# Two scripts that start at the same moment may both see a number free:
# the one whose server wrote the lock file owns it, the other goes on to the
# next number (a server that lost the race exits, or is stopped here).
#   . tests/xvfb.sh; start_xvfb 121 160 || exit 1
start_xvfb() {
  local n
  for n in $(seq "$1" "$2"); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    if kill -0 "$xvfb_pid" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ] &&
       [ "$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null)" = "$xvfb_pid" ]; then
      export DISPLAY=":$n"
      return 0
    fi
    kill "$xvfb_pid" 2>/dev/null || true
  done
  echo "no X display could be started" >&2
  return 1
}
