# x_session.sh: what the tests of a real window under Xvfb share. A test sets test_name
# (how its messages name it, as in "window smoke test") and sources this file, which gives:
#   require_tools TOOL...  ends the test as skipped (77) when a tool is missing, or as failed
#                          on CI, where scripts/setup installs them all
#   on_display VAR [--bus] ARGS...
#                          unless VAR is set, runs the test again with VAR=1 under Xvfb, on
#                          a screen larger than the window, and with --bus on a private
#                          session bus; ARGS are the test's own arguments; the screen is
#                          1600x1000 unless x_screen says another "WxHxDEPTH"
#   window_test VAR [--bus] TOOL... -- ARGS...
#                          how a window test starts: require_tools for Xvfb's tools (with
#                          --bus, dbus-run-session too) and the TOOLs, on_display VAR [--bus]
#                          ARGS, make_work
#   make_work              $work, a scratch folder, and $pid, the program under test: on exit
#                          the program and the cloud service are ended and the folder removed
#   start_cloud            the local cloud service $cloud_program, as scripts/run starts it
#                          ($cloud_pid); ZORV_CLOUD is its address
#   fail MESSAGE...        says what failed, keeps the last screenshot ($work/shot.ppm) as
#                          $failed_shot when that is set, prints the files of fail_logs, ends
#   quit_on_ctrl_q         types Ctrl+Q and waits for $pid to end with status 0
#   wait_until WHAT CHECK...
#                          runs CHECK (a command) until it succeeds, 60 s at most; fails
#                          through $wait_failed (fail unless a test sets another) saying
#                          "WHAT never came" when it does not, or when $pid has ended first
#   wait_for_line PATTERN FILE WHAT
#                          waits for a line matching PATTERN in FILE
#   windows_shown          how many windows of the program show (a menu opens as one)
#   focus_window WINDOW    gives WINDOW the keyboard, as a window manager would, and waits
#                          until the X server says it has it
#   pointer_to X Y         moves the pointer and waits until the X server has it there
#   shoot_steady WHAT      takes screenshots (the test's own `shoot`) until two in a row are
#                          the same: the window has drawn what it was drawing
#   find_window_origin     waits for the magenta square the test views draw at
#                          the window's top left, through the test's own `shoot` (a
#                          screenshot to $work/shot.ppm), and sets x0 and y0 to its corner
#   until_shown WHAT CHECK...
#                          polls screenshots of the screen's top left 800x400 (where the
#                          window's content sits) until screenshot_check.py's CHECKs hold,
#                          and prints what the checker prints
#   unlock_keyring         on the private bus, a gnome-keyring of its own under $work/home,
#                          unlocked, so that secrets are kept without a prompt (HOME and the
#                          XDG folders then point below $work)
#   start_desktop          what a signed-out start of the shipped program meets: its own
#                          keyring (unlock_keyring), the local cloud service (start_cloud) and
#                          the data root $work/root; fail prints the cloud's log, the program's
#                          output ($work/out) and its log
#   wait_for_window [WHAT] waits 30 s at most for the program's window, $window; the failure
#                          names WHAT when given
#   start_window ARGS...   runs $program with ARGS ($pid), its output in $work/out, and waits
#                          for its window
#   start_view VIEW        runs the test-views program $program on VIEW over the data root
#                          $work/root ($pid), its output in $work/out and its errors in
#                          $work/log, both printed by fail
#   view_bounds NAME WHAT X Y W H
#                          waits for the view's line "bounds NAME x y w h" in $work/out (WHAT
#                          says what never came) and sets X Y W H from the last such line
#   shoot                  a screenshot to $work/shot.ppm: of $window once a test has one, else
#                          of the whole screen (a test may define its own)
#   require_atspi PYTHON   require_tools for PYTHON and its pyatspi module
#   look ARGS...           runs accessibility.py with ARGS through $python; fails through
#                          $look_failed (fail unless a test sets another) when a check fails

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

window_test() {
  local variable=$1 bus=() tools=(xvfb-run xauth)
  shift
  if [ "${1:-}" = --bus ]; then
    bus=(--bus)
    tools+=(dbus-run-session)
    shift
  fi
  while [ "$1" != -- ]; do
    tools+=("$1")
    shift
  done
  shift
  require_tools "${tools[@]}"
  on_display "$variable" "${bus[@]}" "$@"
  make_work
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
  # A child it left (a type-check worker ending with it) may write a last file meanwhile:
  # the removal is tried again while the folder still has something in it.
  for _ in $(seq 50); do
    rm -rf "$work" 2>/dev/null && return 0
    sleep 0.1
  done
  rm -rf "$work"
}

start_cloud() {
  "$cloud_program" --state "$work/cloud" --port-file "$work/port" >"$work/cloud.log" 2>&1 &
  cloud_pid=$!
  port_said() {
    kill -0 "$cloud_pid" 2>/dev/null || fail "tallowin-devcloud did not start"
    [ -s "$work/port" ]
  }
  wait_until "tallowin-devcloud's port" port_said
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

has_ended() { ! kill -0 "$1" 2>/dev/null; }
quit_on_ctrl_q() {
  xdotool key ctrl+q
  # $pid is kept for end_work while its end is waited for.
  pid= wait_until "tallowin's end on Ctrl+Q" has_ended "$pid"
  local status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "tallowin quit with status $status"
}

# wait_failed names what says the failure (fail, or a test's own that keeps more).
wait_failed=fail
wait_until() {
  local what=$1 deadline=$((SECONDS + 60))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || "$wait_failed" "$what never came"
    [ -z "$pid" ] || kill -0 "$pid" 2>/dev/null || "$wait_failed" "tallowin ended while waiting for $what"
    sleep 0.1
  done
}

has_line() { grep -q "$1" "$2" 2>/dev/null; }
wait_for_line() {
  wait_until "$3" has_line "$1" "$2"
}

windows_shown() { xdotool search --onlyvisible --class tallowin 2>/dev/null | wc -l; }

# (xdotool's own --sync waits without end when the focus or the pointer never comes.)
has_focus() { xdotool windowfocus "$1" 2>/dev/null && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
focus_window() { wait_until "the keyboard's focus on window $1" has_focus "$1"; }
pointer_at() {
  local X Y SCREEN WINDOW
  eval "$(xdotool getmouselocation --shell 2>/dev/null)"
  [ "${X:-}" = "$1" ] && [ "${Y:-}" = "$2" ]
}
pointer_to() {
  xdotool mousemove "$1" "$2"
  wait_until "the pointer at $1 $2" pointer_at "$1" "$2"
}

# Two screenshots in a row the same, the last one kept as $work/shot.ppm.
same_as_last_shot() {
  local same=1
  if shoot; then
    [ -f "$work/last-shot.ppm" ] && cmp -s "$work/shot.ppm" "$work/last-shot.ppm" && same=0
    cp "$work/shot.ppm" "$work/last-shot.ppm"
  fi
  return "$same"
}
shoot_steady() {
  rm -f "$work/last-shot.ppm"
  wait_until "$1, drawn and still" same_as_last_shot
}

square_shown() { shoot && square=$(python3 "$here/screenshot_check.py" "$work/shot.ppm" --centre-of ff00ff); }
find_window_origin() {
  local square= cx cy
  wait_until "the square above the app" square_shown
  read -r cx cy <<<"$square"
  x0=$((cx - 19)) y0=$((cy - 19))
}

top_left_shows() {
  import -window root -crop 800x400+0+0 -depth 8 "ppm:$work/shot.ppm" 2>/dev/null &&
    python3 "$here/screenshot_check.py" "$work/shot.ppm" "$@"
}
until_shown() {
  local what=$1
  shift
  wait_until "$what in the window" top_left_shows "$@"
}

unlock_keyring() {
  export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config \
    XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work/run
  mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  printf test | gnome-keyring-daemon --unlock --components=secrets >/dev/null || fail "gnome-keyring did not start"
}

start_desktop() {
  fail_logs=("$work/cloud.log" "$work/out" "$work/root/logs/zorv.log")
  unlock_keyring
  start_cloud
  export ZORV_ROOT=$work/root
}

wait_for_window() {
  window=$(timeout 30 xdotool search --sync --onlyvisible --name '^tallowin$' | head -1) || true
  [ -n "$window" ] || fail "the window never showed${1:+ ($1)}"
}
start_window() {
  "$program" "$@" >"$work/out" 2>&1 &
  pid=$!
  wait_for_window
}

start_view() {
  fail_logs=("$work/out" "$work/log")
  export ZORV_ROOT="$work/root" GTK_A11Y=none
  "$program" "$1" >"$work/out" 2>"$work/log" &
  pid=$!
}

view_bounds() {
  wait_for_line "^bounds $1" "$work/out" "$2"
  read -r _ _ "${@:3:4}" < <(grep "^bounds $1" "$work/out" | tail -1)
}

shoot() { import -window "${window:-root}" -depth 8 "ppm:$work/shot.ppm" 2>/dev/null; }

require_atspi() {
  require_tools "$1"
  "$1" -c 'import pyatspi' 2>/dev/null || require_tools python3-pyatspi
}

look_failed=fail
look() { "$python" "$here/accessibility.py" "$@" || "$look_failed" "pyatspi: $* failed"; }
