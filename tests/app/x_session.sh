# x_session.sh: what the tests of a real window under Xvfb share. A test sets test_name
# (how its messages name it, as in "window smoke test") and sources this file, which gives:
#   require_tools TOOL...  ends the test as skipped (77) when a tool is missing, or as failed
#                          on CI, where scripts/setup installs them all
#   on_display VAR [--bus] ARGS...
#                          unless VAR is set, runs the test again with VAR=1 under Xvfb, on
#                          a screen larger than the window, and with --bus on a private
#                          session bus; ARGS are the test's own arguments; the screen is
#                          1600x1000 unless x_screen says another "WxHxDEPTH"
#   make_work              $work, a scratch folder, and $pid, the program under test: on exit
#                          the program and the cloud service are ended and the folder removed
#   start_cloud            the local cloud service $cloud_program, as scripts/run starts it
#                          ($cloud_pid); ZORV_CLOUD is its address
#   fail MESSAGE...        says what failed, keeps the last screenshot ($work/shot.ppm) as
#                          $failed_shot when that is set, prints the files of fail_logs, ends
#   quit_on_ctrl_q         types Ctrl+Q and waits 10 s at most for $pid to end with status 0
#   wait_for_line PATTERN FILE WHAT
#                          waits 60 s at most for a line matching PATTERN in FILE
#   find_window_origin     waits 60 s at most for the magenta square the test views draw at
#                          the window's top left, through the test's own `shoot` (a
#                          screenshot to $work/shot.ppm), and sets x0 and y0 to its corner
#   until_shown WHAT CHECK...
#                          polls screenshots of the screen's top left 800x400 (where the
#                          window's content sits) until screenshot_check.py's CHECKs hold,
#                          30 s at most, and prints what the checker prints
#   unlock_keyring         on the private bus, a gnome-keyring of its own under $work/home,
#                          unlocked, so that secrets are kept without a prompt (HOME and the
#                          XDG folders then point below $work)

require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 && continue
    if [ -n "${CI:-}" ]; then
      echo "$test_name: $tool is missing; scripts/setup installs it" >&2
      exit 1
    fi
    echo "$test_name skipped: $tool is not installed (scripts/setup installs it)"
    exit 77
  done
}

on_display() {
  local variable=$1
  shift
  local bus=()
  if [ "${1:-}" = --bus ]; then
    bus=(dbus-run-session --)
    shift
  fi
  [ -n "${!variable:-}" ] && return 0
  # xvfb-run -a takes the first free display number from its start; window tests started
  # together by ctest would race for the same one, so each starts its search elsewhere.
  # -noreset: an X server that resets when its last client leaves drops the connections
  # still being made then, as the program's is while the test's screenshots come and go.
  exec env "$variable=1" xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 ${x_screen:-1600x1000x24} -nolisten tcp -noreset" "${bus[@]}" bash "$0" "$@"
}

make_work() {
  work=$(mktemp -d)
  pid=
  cloud_pid=
  trap 'end_work' EXIT
}

end_work() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  [ -n "$cloud_pid" ] && kill "$cloud_pid" 2>/dev/null || true
  # The program may still be writing into its data root as it quits (the pool's work after
  # the first frame): the folder is removed once it has ended, after ten seconds at most.
  if [ -n "$pid" ]; then
    for _ in $(seq 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}

start_cloud() {
  "$cloud_program" --state "$work/cloud" --port-file "$work/port" >"$work/cloud.log" 2>&1 &
  cloud_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/port" ] && break
    kill -0 "$cloud_pid" 2>/dev/null || fail "tallowin-devcloud did not start"
    sleep 0.1
  done
  [ -s "$work/port" ] || fail "tallowin-devcloud did not say its port"
  export ZORV_CLOUD="http://127.0.0.1:$(cat "$work/port")"
}

fail_logs=()
failed_shot=
fail() {
  echo "$test_name: $*" >&2
  if [ -n "$failed_shot" ] && [ -f "$work/shot.ppm" ]; then
    cp "$work/shot.ppm" "$failed_shot" && echo "last screenshot: $failed_shot" >&2
  fi
  # Whether the test's X server still answers: a window that never showed because the
  # display went away is told apart from one the program did not open.
  echo "--- the display ${DISPLAY:-(none)}: $(timeout 5 xdotool getdisplaygeometry 2>&1 || echo 'does not answer')" >&2
  echo "--- tallowin's output:" >&2
  local log
  for log in "${fail_logs[@]}"; do
    cat "$log" >&2 2>/dev/null || true
  done
  exit 1
}

quit_on_ctrl_q() {
  xdotool key ctrl+q
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "tallowin did not quit on Ctrl+Q"
  local status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "tallowin quit with status $status"
}

wait_for_line() {
  local pattern=$1 file=$2 what=$3 deadline=$((SECONDS + 60))
  until grep -q "$pattern" "$file" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$what never came"
    kill -0 "$pid" 2>/dev/null || fail "tallowin ended while waiting for $what"
    sleep 0.1
  done
}

find_window_origin() {
  local deadline=$((SECONDS + 60)) square= cx cy
  while [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$pid" 2>/dev/null || fail "tallowin ended while waiting for its window"
    if shoot && square=$(python3 "$here/screenshot_check.py" "$work/shot.ppm" --centre-of ff00ff); then
      break
    fi
    square=
    sleep 0.2
  done
  [ -n "$square" ] || fail "the window never showed the square above the app"
  read -r cx cy <<<"$square"
  x0=$((cx - 19)) y0=$((cy - 19))
}

until_shown() {
  local what=$1 deadline=$((SECONDS + 30))
  shift
  while [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$pid" 2>/dev/null || fail "tallowin ended while waiting for $what"
    if import -window root -crop 800x400+0+0 -depth 8 "ppm:$work/shot.ppm" 2>/dev/null &&
      python3 "$here/screenshot_check.py" "$work/shot.ppm" "$@"; then
      return 0
    fi
    sleep 0.1
  done
  fail "the window never showed $what"
}

unlock_keyring() {
  export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config \
    XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work/run
  mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  printf test | gnome-keyring-daemon --unlock --components=secrets >/dev/null || fail "gnome-keyring did not start"
}
