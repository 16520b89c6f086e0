# The monkey's parts (sourced by tests/monkey/run): building a program,
# looking at it through window_probe.exe, the random actions, and the run
# of one program for its share of the time.
# Needs: root, win, asm, work, seed, RANDOM seeded.

# probe_look EXE: sets LOOK to what window_probe reports about the process
# (see tests/gui/window_probe.cpp), WINDOWS to its visible top-level windows
# on the screen ("HWND X Y W H" a line) and ALL to its count of windows.
probe_look() {
  LOOK=$(timeout 60 wine "$win/window_probe.exe" look "$1" "${MONKEY_ANSWER_MS:-10000}" 2>/dev/null | tr -d '\r')
  WINDOWS=$(awk '$1 == "window" && $3 > -1000 && $4 > -1000 && $5 > 2 && $6 > 2 {print $2, $3, $4, $5, $6}' <<<"$LOOK")
  ALL=$(awk '$1 == "windows" {print $3}' <<<"$LOOK")
}

# build_program DIR/NAME EXE: the program built as a windowed executable
# (options from NAME.build, a free port for @@PORT1@@).
build_program() {
  local rel=$1 exe=$2 src="$root/$1.tasm" opts=()
  [ -f "$root/$rel.build" ] && read -r -a opts <"$root/$rel.build"
  if grep -q '@@PORT1@@' "$src"; then
    local port
    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    sed "s/@@PORT1@@/$port/g" "$src" >"${exe%.exe}.tasm"
    src="${exe%.exe}.tasm"
  fi
  (cd "$root" && "$asm" build "$src" -o "$exe" --runtime "$win/tailrun.exe" "${opts[@]}")
}

# pick_window: sets WX WY WW WH HW to a random one of WINDOWS.
pick_window() {
  local lines n
  mapfile -t lines <<<"$WINDOWS"
  n=${#lines[@]}
  read -r HW WX WY WW WH <<<"${lines[RANDOM % n]}"
}
# a random screen point inside the picked window
point() { PX=$((WX + RANDOM % WW)); PY=$((WY + RANDOM % WH)); }

keys=(Tab Tab Return Escape Left Right Up Down space BackSpace a b c e n o q s x y z 1 0 shift+Tab)
# act: one random action on the picked window; ACTION names it for the log.
act() {
  local r=$((RANDOM % 100)) k
  point
  if [ "$r" -lt 30 ]; then
    ACTION="click $PX $PY"
    xdotool mousemove "$PX" "$PY" click 1
  elif [ "$r" -lt 36 ]; then
    ACTION="right click $PX $PY"
    xdotool mousemove "$PX" "$PY" click 3
  elif [ "$r" -lt 46 ]; then
    ACTION="double click $PX $PY"
    xdotool mousemove "$PX" "$PY" click --repeat 2 --delay 60 1
  elif [ "$r" -lt 54 ]; then
    local x0=$PX y0=$PY
    point
    ACTION="drag $x0 $y0 $PX $PY"
    xdotool mousemove "$x0" "$y0" mousedown 1 mousemove $(((x0 + PX) / 2)) $(((y0 + PY) / 2)) \
      mousemove "$PX" "$PY" mouseup 1
  elif [ "$r" -lt 98 ]; then
    k=${keys[RANDOM % ${#keys[@]}]}
    ACTION="key $k at $PX $PY"
    xdotool mousemove "$PX" "$PY" key "$k"
  elif [ "$r" -lt 99 ]; then
    ACTION="key alt+F4 at $PX $PY"
    xdotool mousemove "$PX" "$PY" key alt+F4
  else
    ACTION="close $HW"
    wine "$win/window_probe.exe" close "$HW" >/dev/null 2>&1
  fi
  sleep 0.05
}

# fault KIND TEXT: prints a failure naming the seed and the program.
fault() {
  echo "FAIL $rel (seed $seed): $1: $2"
  echo "    last actions:"; tail -8 "$log" | sed 's/^/      /'
  [ -s "$run_dir/stderr" ] && { echo "    standard error:"; tail -5 "$run_dir/stderr" | sed 's/^/      /'; }
  FAULT=1
}

# check_look: a crash dialog or a window that does not answer is a fault.
check_look() {
  grep -qx debugger <<<"$LOOK" && { fault crash "Wine's crash dialog appeared"; return 1; }
  grep -q '^hung ' <<<"$LOOK" && { fault hang "a window does not answer messages ($(grep '^hung ' <<<"$LOOK" | head -1))"; return 1; }
  return 0
}

# check_exit RC: the end of one start of the program.
check_exit() {
  local rc=$1
  if grep -q 'Unhandled \(exception\|page fault\)\|wine: Call from' "$run_dir/stderr" 2>/dev/null; then
    fault crash "$(grep -m1 'Unhandled\|Call from' "$run_dir/stderr")"; return 1
  fi
  case "$rc" in
    "$want_code"|0|99) return 0 ;;   # its own end, a plain one, or ended by the monkey
    124) fault hang "still running after its time limit"; return 1 ;;
    *) fault exit "exit code $rc, expected $want_code"; return 1 ;;
  esac
}

# stop_program EXE: closes what is open; ends the process if it stays.
stop_program() {
  local exe=$1 hw i
  probe_look "$exe"
  while read -r hw _; do
    [ -n "$hw" ] && wine "$win/window_probe.exe" close "$hw" >/dev/null 2>&1
  done <<<"$WINDOWS"
  for i in $(seq 40); do kill -0 "$app" 2>/dev/null || return 0; sleep 0.25; done
  wine "$win/window_probe.exe" end "$exe" >/dev/null 2>&1
  return 0
}

# wait_ready DIR/NAME: a program whose drive file begins by waiting for an
# output (its own statements run first; under Xvfb without a window manager
# each form it hides takes Wine about 2 s, during which the program answers
# no message) is first given that time: the monkey starts acting when the
# output is there, as the test itself does, when the program has ended or
# when its share of the time is over.
wait_ready() {
  local drive="$root/$1.drive" line i
  [ -f "$drive" ] || return 0
  line=$(grep -v '^[[:space:]]*\(#\|$\)' "$drive" | head -1)
  case $line in wait_output\ *) ;; *) return 0 ;; esac
  eval "set -- $line"
  for i in $(seq $((${3:-10} * 5))); do
    grep -qF -- "$2" "$run_dir/stdout" 2>/dev/null && return 0
    kill -0 "$app" 2>/dev/null || return 0
    [ "$(date +%s)" -lt "$end" ] || return 0
    sleep 0.2
  done
}

# monkey_program DIR/NAME SECONDS: starts the program again and again for
# its share of the time, acting on its windows and watching it. It runs in
# the work folder, two levels below the project's, as under tests/run_gui.
monkey_program() {
  rel=$1
  local share=$2 name=${1//\//_} exe start end rc first steps=0 starts=0 most=0 base=""
  local margin=${MONKEY_WINDOW_MARGIN:-60}
  # A program that makes windows as its own work names how many in
  # DIR/NAME.monkey ("grows N"): they come on top of the margin.
  if [ -f "$root/$1.monkey" ]; then
    local grows
    grows=$(awk '$1 == "grows" { print $2 }' "$root/$1.monkey")
    margin=$((margin + ${grows:-0}))
  fi
  run_dir="$work/$name"; mkdir -p "$run_dir"; log="$run_dir/actions.log"; : >"$log"
  exe="$run_dir/$name.exe"
  if ! build_program "$rel" "$exe" 2>"$run_dir/build.err"; then
    echo "FAIL $rel: does not build: $(head -3 "$run_dir/build.err")"; return 1
  fi
  want_code=0; [ -f "$root/$rel.code" ] && want_code=$(tr -d ' \r\n' <"$root/$rel.code")
  FAULT=0
  start=$(date +%s); end=$((start + share))
  while [ "$(date +%s)" -lt "$end" ] && [ "$FAULT" -eq 0 ]; do
    starts=$((starts + 1))
    echo "start $starts" >>"$log"
    rm -f "$run_dir/rc"
    ( cd "$work" && timeout 120 wine "$exe" >"$run_dir/stdout" 2>"$run_dir/stderr"; echo $? >"$run_dir/rc" ) &
    app=$!
    wait_ready "$rel"
    first=""   # the count of windows at the first look of this start
    while kill -0 "$app" 2>/dev/null && [ "$(date +%s)" -lt "$end" ]; do
      probe_look "$name.exe"
      check_look || break
      [ -n "$ALL" ] && [ "$ALL" -gt "$most" ] && most=$ALL
      if [ -z "$WINDOWS" ]; then sleep 0.2; continue; fi
      [ -z "$base" ] && base=$ALL
      [ -z "$first" ] && { first=$ALL; echo "windows $ALL at the first look" >>"$log"; }
      if [ $((ALL - first)) -gt "$margin" ]; then
        fault leak "$ALL windows, $first at the first look of this start"; break
      fi
      for _ in 1 2 3; do
        pick_window; act; steps=$((steps + 1))
        echo "$ACTION" >>"$log"
      done
    done
    if [ "$FAULT" -ne 0 ]; then
      wine "$win/window_probe.exe" end winedbg.exe >/dev/null 2>&1
      wine "$win/window_probe.exe" end "$name.exe" >/dev/null 2>&1
      wait "$app"; break
    fi
    kill -0 "$app" 2>/dev/null && stop_program "$name.exe"
    wait "$app"
    rc=$(cat "$run_dir/rc" 2>/dev/null || echo none)
    echo "exit $rc" >>"$log"
    check_exit "$rc" || break
  done
  [ "$FAULT" -ne 0 ] && return 1
  echo "ok   $rel: $steps actions, $starts starts, windows ${base:-0} at the first look, at most $most"
}
