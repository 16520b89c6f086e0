# Helpers for the drive scripts of tests/run_gui and scripts/demo: find a
# window by its title, give it real input with xdotool, read the screen.
# DRIVE_OUT names the program's standard-output file.

# wait_window TITLE [SECONDS]: sets WIN to the X window of the top-level
# window with exactly that title (its client area).
wait_window() {
  local title=$1 limit=${2:-20} i
  WIN=""
  for i in $(seq $((limit * 10))); do
    WIN=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -1)
    [ -n "$WIN" ] && return 0
    sleep 0.1
  done
  echo "no window titled '$title'" >&2
  return 1
}

# wait_gone TITLE [SECONDS]: until no visible window has that title.
wait_gone() {
  local title=$1 limit=${2:-20} i
  for i in $(seq $((limit * 10))); do
    xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  echo "window '$title' is still there" >&2
  return 1
}

# wait_output TEXT [SECONDS]: until the program has printed a line with TEXT.
wait_output() {
  local text=$1 limit=${2:-20} i
  for i in $(seq $((limit * 10))); do
    tr -d '\r' <"$DRIVE_OUT" | grep -qF -- "$text" && return 0
    sleep 0.1
  done
  echo "the program did not print '$text'; it printed:" >&2
  cat "$DRIVE_OUT" >&2
  return 1
}

# click X Y [BUTTON]: a press and release at client point (X, Y) of WIN.
click() {
  xdotool mousemove --window "$WIN" "$1" "$2" sleep 0.1 click "${3:-1}"
  sleep 0.2
}
# double_click X Y
double_click() {
  xdotool mousemove --window "$WIN" "$1" "$2" sleep 0.1 click --repeat 2 --delay 80 1
  sleep 0.2
}
# move_to X Y: the pointer to client point (X, Y) of WIN.
move_to() { xdotool mousemove --window "$WIN" "$1" "$2"; sleep 0.2; }
# press_keys KEY...: keys typed into WIN (the pointer goes over it first:
# keyboard focus follows the pointer without a window manager).
press_keys() {
  xdotool mousemove --window "$WIN" 3 3
  sleep 0.2
  xdotool key --delay 60 "$@"
  sleep 0.2
}
type_text() {
  xdotool mousemove --window "$WIN" 3 3
  sleep 0.2
  xdotool type --delay 60 "$1"
  sleep 0.2
}

# origin: "X Y" of WIN's client area on the screen.
origin() { xdotool getwindowgeometry --shell "$WIN" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}'; }

# shot FILE: a screenshot of the whole screen.
shot() { import -window root "$1"; }
# shot_window FILE: a screenshot of WIN's client area.
shot_window() {
  local x y w h
  eval "$(xdotool getwindowgeometry --shell "$WIN" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=/G\1=/p')"
  import -window root -crop "${GWIDTH}x${GHEIGHT}+${GX}+${GY}" +repage "$1"
}
# pixel X Y: the colour of client point (X, Y) of WIN on the screen, as
# RRGGBB in hex.
pixel() {
  local o x y f
  o=$(origin); x=$(( ${o% *} + $1 )); y=$(( ${o#* } + $2 ))
  f=$(mktemp --suffix=.png)
  import -window root -crop "1x1+$x+$y" +repage "$f"
  convert "$f" -depth 8 txt:- | sed -n '2s/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | tr a-f A-F
  rm -f "$f"
}
# expect_pixel X Y RRGGBB
expect_pixel() {
  local got
  got=$(pixel "$1" "$2")
  [ "$got" = "$3" ] || { echo "pixel ($1, $2) is $got, expected $3" >&2; return 1; }
}
# darkest X Y W H: the darkest grey (0..255) in that client rectangle of
# WIN (above 200: nothing drawn there; below 100: text or lines).
darkest() {
  local o f
  o=$(origin)
  f=$(mktemp --suffix=.png)
  import -window root -crop "${3}x${4}+$(( ${o% *} + $1 ))+$(( ${o#* } + $2 ))" +repage "$f"
  convert "$f" -colorspace Gray -format '%[fx:int(255*minima)]' info:
  rm -f "$f"
}
# expect_blank X Y W H / expect_inked X Y W H: nothing drawn there / text there
expect_blank() { local d; d=$(darkest "$@"); [ "$d" -gt 200 ] || { echo "text at $* (darkest $d)" >&2; return 1; }; }
expect_inked() { local d; d=$(darkest "$@"); [ "$d" -lt 100 ] || { echo "no text at $* (darkest $d)" >&2; return 1; }; }
