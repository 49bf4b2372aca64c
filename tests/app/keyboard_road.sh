#!/usr/bin/env bash
# The first road by keyboard alone, in the real window under Xvfb: xdotool types and presses
# keys, never the pointer; where focus is, is read with pyatspi off the accessibility bus
# (accessibility.py). Sign in by name (the field has focus when the screen opens; Tab goes on
# to the "Sign in" button), leave the welcome screen by "Start without an app", make a space
# with Ctrl+Shift+N while a sidebar row has focus, go to Settings › Appearance and choose
# Dark with the arrows of its Light/Dark/System control, quit with Ctrl+Q.
#   keyboard_road.sh <tallowin> <tallowin-devcloud> <python3>
set -euo pipefail
program=$1
cloud_program=$2
python=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

test_name="keyboard road test"
source "$here/x_session.sh"

require_tools xvfb-run xauth dbus-run-session xdotool gnome-keyring-daemon "$python"
"$python" -c 'import pyatspi' 2>/dev/null || require_tools python3-pyatspi
on_display ZORV_KEYBOARD_ROAD_DISPLAY --bus "$@"
make_work
fail_logs=("$work/cloud.log" "$work/out" "$work/root/logs/zorv.log")
unlock_keyring
start_cloud
export ZORV_ROOT=$work/root
look() { "$python" "$here/accessibility.py" "$@" || fail "pyatspi: $* failed"; }

"$program" >"$work/out" 2>&1 &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^tallowin$' | head -1) || fail "the window never showed"
look sign-in
xdotool type --delay 40 "Ada"
look field-text Ada
look tab-to "Sign in"
xdotool key Return

look tab-to "Start without an app"
xdotool key Return

look tab-to "Settings"
xdotool key ctrl+shift+n
look field-text ""
xdotool type --delay 40 "Garden"
look field-text Garden
xdotool key Return
space_named() { grep -qs '"Garden"' "$ZORV_ROOT"/spaces/*/space.json; }
wait_until "a space.json naming the new space" space_named

look tab-to "Settings"
xdotool key Return
look tab-to "Appearance"
xdotool key Return
# A new data root follows the system: Left from System is Dark.
look tab-to-group "Dark"
xdotool key Left
look checked "Dark"
quit_on_ctrl_q
echo "keyboard road test passed"
