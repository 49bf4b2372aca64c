#!/usr/bin/env bash
# The app view in a real GTK window under Xvfb, on a private session bus, with a temporary
# data root: the test-views program runs the app view tests' to-do app on a fake data host.
# The test clicks the app's Add button and types a task into its input through the X
# server (xdotool), and checks on screenshots that each time a new row is drawn below the
# last; then it quits with Ctrl+Q.
#   app_view_smoke.sh <path of tallowin-test-views>
set -euo pipefail
program=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
test_name="app view smoke test"
source "$here/x_session.sh"

window_test ZORV_SMOKE_DISPLAY --bus xdotool import python3 -- "$@"
failed_shot=${TMPDIR:-/tmp}/tallowin-app-view-smoke-failed.ppm
start_view app

# The lowest screen row holding dark text in the app's left column (where the list's rows
# are drawn), below the magenta square whose top left is $x0 $y0 and above the window's
# bottom edge.
lowest_ink() {
  python3 - "$work/shot.ppm" "$x0" "$y0" <<'PY'
import sys
sys.path.insert(0, __import__("os").environ["here"])
from screenshot_check import read_ppm
width, height, rows = read_ppm(sys.argv[1])
x0, y0 = int(sys.argv[2]), int(sys.argv[3])
lowest = -1
for y in range(y0 + 40, height):
    row = rows[y]
    if row[3 * x0:3 * x0 + 3] == b"\0\0\0":
        break  # below the window: the screen's black
    for x in range(x0, min(width, x0 + 400)):
        r, g, b = row[3 * x], row[3 * x + 1], row[3 * x + 2]
        if r < 90 and g < 90 and b < 90:
            lowest = y
            break
print(lowest)
PY
}
export here

# The magenta square: the window's own origin on the screen.
find_window_origin

# The app's first frame: the button laid out and the one row drawn.
view_bounds button "the app's button's layout" bx by bw bh

# The lowest row of text ($lowest), when it lies more than 10 pixels below $1.
lowest=-1
lower_than() { shoot && lowest=$(lowest_ink) && [ "$lowest" -gt $(($1 + 10)) ]; }

# The first row is drawn a frame or more after the button's bounds are known, and the
# rows are counted once the screen is still.
first_row_drawn() { same_as_last_shot && lowest=$(lowest_ink) && [ "$lowest" -gt "$y0" ]; }
wait_until "the app's first row" first_row_drawn
first=$lowest

xdotool mousemove $((x0 + bx + bw / 2)) $((y0 + by + bh / 2)) click 1
wait_until "the row the Add button added" lower_than "$first"
second=$lowest

# The input grows to the button's left.
xdotool mousemove $((x0 + bx - 200)) $((y0 + by + bh / 2)) click 1
xdotool type --delay 20 "Call Ann"
xdotool key Return
wait_until "the row typed into the input" lower_than "$second"

quit_on_ctrl_q
echo "app view smoke test passed"
