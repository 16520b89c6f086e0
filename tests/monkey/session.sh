# A Wine session under an Xvfb display of its own for the monkey and the
# soak (sourced): the project's prefix, a fresh server kept alive between
# programs, and both ended when the script exits.
# start_session FIRST LAST: the first free display number in that range.
. "$root/tests/xvfb.sh"
start_session() {
  export WINEPREFIX="$root/build/wineprefix" WINEDEBUG=-all WINEARCH=win32
  export WINEDLLOVERRIDES="mscoree,mshtml="
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
  fi
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  start_xvfb "$1" "$2" || return 1
  trap 'wineserver -k >/dev/null 2>&1; kill $xvfb_pid 2>/dev/null' EXIT
  wineserver -p >/dev/null 2>&1
}
