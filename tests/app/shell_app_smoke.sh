#!/usr/bin/env bash
# An app running in the shell's main panel of a real GTK window under Xvfb: the
# test-views program's shell view opens the window shell over a live state on a temporary
# data root, its home space holding a counter app. The test clicks the app's button
# through the X server (xdotool) and checks that the app heard it (its texts on standard
# output) and that the window's pixels above the button changed with the new count.
#   shell_app_smoke.sh <path of tallowin-test-views>
set -euo pipefail
program=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
test_name="shell app smoke test"
source "$here/x_session.sh"

window_test ZORV_SMOKE_DISPLAY --bus xdotool import python3 -- "$@"
failed_shot=${TMPDIR:-/tmp}/tallowin-shell-app-smoke-failed.ppm
start_view shell

# A digest of the pixels of the 300 x 60 band above the button (where the count is drawn).
band() {
  python3 - "$1" "$x0" "$y0" "$bx" "$by" <<'PY'
import hashlib, sys
sys.path.insert(0, __import__("os").environ["here"])
from screenshot_check import read_ppm
width, height, rows = read_ppm(sys.argv[1])
x0, y0, bx, by = (int(v) for v in sys.argv[2:6])
left, top = x0 + bx, max(0, y0 + by - 60)
digest = hashlib.sha1()
for y in range(top, y0 + by):
    digest.update(rows[y][3 * left:3 * (left + 300)])
print(digest.hexdigest())
PY
}
export here

find_window_origin
wait_for_line '^texts 0 taps' "$work/out" "the app's first frame"
view_bounds button "the app's button's layout" bx by bw bh
# The button is laid out below the marker, inside the main panel.
[ "$by" -gt 40 ] || fail "the button lies over the marker ($by)"
# The count as first drawn, once the screen is still.
shoot_steady "the app's first count"
before=$(band "$work/shot.ppm")

xdotool mousemove $((x0 + bx + bw / 2)) $((y0 + by + bh / 2)) click 1
wait_for_line '^texts 1 taps' "$work/out" "the app's answer to the click"

new_count_drawn() { shoot && [ "$(band "$work/shot.ppm")" != "$before" ]; }
wait_until "the new count drawn" new_count_drawn

quit_on_ctrl_q
echo "shell app smoke test passed"
