# road_steps.sh: what the road tests of the real window share (road.sh, road_share.sh).
# A test sources x_session.sh, sets program, cloud_program and here, calls make_work, and
# then sources this file (its screenshots go to tallowin-$shots_name under TMPDIR, "road"
# unless set), which sets $fixtures to the tests' fixtures folder and gives:
#   begin_step NAME        ends the step under way (its time is kept) and starts NAME
#   fail_step MESSAGE...   fails naming the step, keeping the logs and the data root beside
#                          the screenshots in $shots
#   say_times              prints each step's time and the whole, and keeps them in $shots
#   use_scripted_agent     the scripted agent under the real agent's name on the search
#                          path: its first turn writes the to-do app with a type error, its
#                          next mends it
#   start_tallowin         starts the program (through the words of $launch, when set; with
#                          no $program, the words of $launch alone) and
#                          sets $window to its new window; $pid is the program
#   shoot, keep_shot NAME  a screenshot of $window to $work/shot.ppm (kept as NAME)
#   (x_session.sh's wait_until fails through fail_step here)
#   place_of WORDS [--in X Y W H] [--last], shows ..., click_on ...
#                          words on the window read by tesseract (road_look.py)
#   sign_in_by_name NAME   from the sign-in screen to the welcome screen
#   ask_for_the_app        the welcome composer's wish becomes the to-do app, opened
#   children_ended         waits until left_running is false, failing with what is left
#   left_running           true when a process with $ZORV_ROOT in its environment, other than
#                          this script's own shells, still runs; $left says which

fixtures=$(cd "$here/../fixtures" && pwd)
shots=${TMPDIR:-/tmp}/tallowin-${shots_name:-road}
rm -rf "$shots"
mkdir -p "$shots"
failed_shot=$shots/failed.ppm
# The interpreter itself first on the search path, for the test and the scripted agent: a
# version manager's shim in front of python3 costs seconds a call on a busy machine.
mkdir -p "$work/bin"
ln -s "$(python3 -c 'import sys; print(sys.executable)')" "$work/bin/python3"
export PATH=$work/bin:$PATH GTK_A11Y=none
step="set up"
# Where things stand in the window (1440 x 900): the sign-in card, the welcome's title and
# composer, the app area, the transcript's column and the sidebar's list of apps. Reading
# only these parts keeps each look at the screen short.
sign_in_card=(--in 440 280 560 360)
welcome_title=(--in 200 100 1040 150)
welcome_composer=(--in 240 280 960 180)
app_area=(--in 300 80 1140 820)
transcript=(--in 560 80 880 720)
apps_list=(--in 0 180 300 240)

road_start=$(date +%s.%N)
step_start=$road_start
times=()
begin_step() {
  local now
  now=$(date +%s.%N)
  times+=("$(awk -v s="$step" -v a="$step_start" -v b="$now" 'BEGIN { printf "%-24s %6.1f s", s, b - a }')")
  step=$1
  step_start=$now
  # Said as it starts, so that a run stopped from outside (ctest's time limit) shows how far
  # it came and what each step took.
  echo "${times[-1]}" >&2
  echo "step '$step' begins" >&2
}
wait_failed=fail_step
fail_step() {
  cp -r "${ZORV_ROOT:-$work/root}/logs" "$shots/logs" 2>/dev/null || true
  cp "$work"/agent.* "$shots/" 2>/dev/null || true
  cp "$work"/mcp/*.json "$work"/mcp/copied.txt "$shots/" 2>/dev/null || true
  cp -r "${ZORV_ROOT:-$work/root}" "$shots/root" 2>/dev/null || true
  fail "step '$step': $*"
}
say_times() {
  printf '%s\n' "${times[@]}" "$(awk -v a="$road_start" -v b="$(date +%s.%N)" 'BEGIN { printf "%-24s %6.1f s", "whole", b - a }')" |
    tee "$shots/times.txt"
}

use_scripted_agent() {
  ln -s "$fixtures/agent/fake_claude.py" "$work/bin/claude"
  python3 - "$fixtures/road/todo" "$work/agent-writes.json" <<'EOF'
import json, pathlib, sys
folder, out = pathlib.Path(sys.argv[1]), sys.argv[2]
files = {f"todo/{name}": (folder / name).read_text() for name in ("app.json", "schema.ts", "app.tsx")}
broken = dict(files)
broken["todo/app.tsx"] = files["todo/app.tsx"].replace(
    'const [draft, setDraft] = useState("");', 'const [draft, setDraft] = useState("");\n  const left: number = "none";')
assert broken["todo/app.tsx"] != files["todo/app.tsx"]
json.dump([broken, files], open(out, "w"))
EOF
  export FAKE_WRITE=$work/agent-writes.json FAKE_LOG=$work/agent SHELL=/bin/sh
}

launch=()
start_tallowin() {
  local before id
  before=$(xdotool search --onlyvisible --name '^tallowin$' 2>/dev/null || true)
  "${launch[@]}" ${program:+"$program"} >>"$work/out" 2>&1 &
  pid=$!
  window=
  new_window() {
    for id in $(xdotool search --onlyvisible --name '^tallowin$' 2>/dev/null); do
      grep -qxF "$id" <<<"$before" || window=$id
    done
    [ -n "$window" ]
  }
  wait_until "the window" new_window
}
shoot() { import -window "$window" -depth 8 "ppm:$work/shot.ppm" 2>/dev/null; }
keep_shot() { shoot && cp "$work/shot.ppm" "$shots/$1.ppm"; }
# The centre "x y" of words on the window, read by tesseract (road_look.py), or fails.
place_of() { shoot && python3 "$here/road_look.py" find "$work/shot.ppm" "$@" 2>/dev/null; }
shows() { place_of "$@" >/dev/null; }
click_on() {
  local at
  at=$(place_of "$@") || fail_step "no '$*' to click on"
  read -r cx cy <<<"$at"
  xdotool mousemove --window "$window" "$cx" "$cy" click 1
}

sign_in_by_name() {
  local fx fy
  wait_until "the sign-in screen" shows "Sign in to tallowin" "${sign_in_card[@]}"
  keep_shot "$1-sign-in"
  read -r fx fy <<<"$(place_of "Or sign in with just a name" "${sign_in_card[@]}")"
  xdotool mousemove --window "$window" "$fx" $((fy + 32)) click 1
  xdotool key ctrl+a
  xdotool type --delay 30 "$1"
  xdotool key Return
  wait_until "the welcome screen" shows "What should tallowin become first" "${welcome_title[@]}"
  keep_shot "$1-welcome"
}

ask_for_the_app() {
  local card_y open_button ox oy
  wait_until "the agent" shows "Claude Code" "${welcome_composer[@]}"
  click_on "Describe the app" "${welcome_composer[@]}"
  xdotool type --delay 20 "a to-do list with a due date"
  xdotool key Return
  wait_until "the mended turn" shows "Fixed a problem" "${transcript[@]}"
  wait_until "the app's card" shows "To do" --last "${transcript[@]}"
  keep_shot 2-card
  read -r _ card_y <<<"$(place_of "To do" --last "${transcript[@]}")"
  open_button=$(python3 "$here/road_look.py" colour "$work/shot.ppm" ff4f00 --in 0 $((card_y - 20)) 1440 40) ||
    fail_step "the card has no Open button"
  read -r ox oy <<<"$open_button"
  xdotool mousemove --window "$window" "$ox" "$oy" click 1
  wait_until "the app in the app area" shows "Things to get done" "${app_area[@]}"
  keep_shot 2-app
}

# What tallowin started inherits its data root in the environment; this script's own shells
# have it too, and are left out. One grep reads every process's environment.
left_running() {
  local environ proc name
  left=
  for environ in $(grep -lzxF "ZORV_ROOT=$ZORV_ROOT" /proc/[0-9]*/environ 2>/dev/null); do
    proc=${environ%/environ}
    name=$(cat "$proc/comm" 2>/dev/null) || continue
    case "$name" in bash | sleep | grep | cat) continue ;; esac
    left+="$(tr '\0' ' ' <"$proc/cmdline" 2>/dev/null); "
  done
  [ -n "$left" ]
}
# Children end just after the program: waited for, then none may be left.
no_child_left() { ! left_running; }
children_ended() {
  # The program itself has ended: only its children are waited for.
  local failed=$wait_failed pid=
  left_failed() { "$failed" "processes were left running: $left"; }
  wait_failed=left_failed wait_until "the end of tallowin's children" no_child_left
}
