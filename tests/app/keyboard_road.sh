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

require_atspi "$python"
window_test ZORV_KEYBOARD_ROAD_DISPLAY --bus xdotool gnome-keyring-daemon -- "$@"
start_desktop

start_window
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
