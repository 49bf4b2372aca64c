#!/usr/bin/env bash
# A window with nothing to do rests: in the real window under Xvfb, on a private session
# bus with its accessibility bus up (as every desktop session has one), the shipped program
# uses under 1 % of a core over a quiet stretch on each main screen: sign-in, the welcome,
# Chat after the scripted agent built an app, the app opened from its card, the app's text
# editor holding the caret, the space's home and Settings, as a plain GTK 4 form (a label,
# a focused entry with its blinking caret and two buttons) rests on the same bus first. Then a second start without the
# accessibility bridge (GTK_A11Y=none) rests too. Each screen is reached through the bus
# (pyatspi), the keyboard and, for the editor, words read off the screen, each step waiting on what it looks for; then idle_cpu.py waits
# for a quiet stretch (fonts and the type checker load after the first frame: a screen may
# work a while before it rests), failing when none comes within a minute.
#   idle_screens.sh <tallowin> <tallowin-devcloud> <python3> <tallowin-test-text-entry>
set -euo pipefail
program=$1
cloud_program=$2
python=$3
gtk_program=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

test_name="idle screens test"
source "$here/x_session.sh"

require_atspi "$python"
window_test ZORV_IDLE_SCREENS_DISPLAY --bus xdotool gnome-keyring-daemon import -- "$@"
shots_name=idle-screens
source "$here/road_steps.sh"
unset GTK_A11Y  # the road's steps turn readers off; here the bridge's bus is up
start_desktop
look_failed=fail_step

# The scripted agent's one turn writes a notes app: a page with a rich text editor.
ln -s "$fixtures/agent/fake_claude.py" "$work/bin/claude"
python3 - "$work/agent-writes.json" <<'EOF'
import json, sys
app = '''import { Page, RichTextEditor, useState } from "zorv";

export default function Notes() {
  const [text, setText] = useState("A first line to edit.");
  return (
    <Page title="Notes" subtitle="A page to write on">
      <RichTextEditor value={text} onChange={setText} placeholder="Write a note" />
    </Page>
  );
}
'''
json.dump([{"notes/app.json": '{"id": "notes", "name": "Notes", "icon": "edit", "color": "blue"}\n',
            "notes/app.tsx": app}], open(sys.argv[1], "w"))
EOF
export FAKE_WRITE=$work/agent-writes.json FAKE_LOG=$work/agent SHELL=/bin/sh

# rests SCREEN: the program rests on SCREEN, else the step fails with its quietest stretch.
# Under the sanitizers every frame (a caret's blink among them) costs several times its
# own, and more on a loaded machine (the welcome's blink alone took 7 % there), so the
# bound there is 15 %: a loop that never sleeps still takes a whole core.
rest_bound=1
[ -z "${ZORV_SANITIZED:-}" ] || rest_bound=15
rests() {
  local said
  said=$("$python" "$here/idle_cpu.py" "$pid" 5 "$rest_bound" 60) || fail_step "on $1 the window never rested: $said"
  echo "$1: $said"
}

begin_step "a plain GTK 4 form"
"$gtk_program" form >"$work/gtk.out" 2>&1 &
pid=$!
wait_for_line '^ready' "$work/gtk.out" "the GTK form"
focus_window "$(xdotool search --sync --onlyvisible --name '^tallowin text entry$' | head -1)"
rests "the GTK form"
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=

begin_step "sign-in"
start_tallowin
focus_window "$window"
look sign-in
rests sign-in
xdotool type --delay 30 "Ada"
xdotool key Return

begin_step "the welcome"
look focused text "What should tallowin become first?"
rests "the welcome"
xdotool type --delay 20 "a page for notes"
xdotool key Return

begin_step "Chat after a build"
look object "push button" Open showing
rests Chat

begin_step "the app opened from its card"
look click Open
look focused panel Notes
rests "the open app"

begin_step "the editor"
wait_until "the editor's text" shows "A first line to edit" "${app_area[@]}"
click_on "A first line to edit" "${app_area[@]}"
xdotool type --delay 30 " more"
wait_until "the words typed into the editor" shows "more" "${app_area[@]}"
rests "the editor"

begin_step "the home"
look click Home
look object "push button" "New app" showing
rests "the home"

begin_step "Settings"
look click Settings
look object "push button" General selected
rests Settings
quit_on_ctrl_q

begin_step "a start without the accessibility bridge"
export GTK_A11Y=none
start_tallowin
focus_window "$window"
rests "a start without the bridge"
quit_on_ctrl_q
say_times
echo "idle screens test passed"
