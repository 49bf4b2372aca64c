#!/usr/bin/env bash
# Files dragged from another program onto an app's drop container, in real GTK windows
# under Xvfb: the test-views program runs the drop test's app (a container that takes
# files and lists their names), a small GTK 4 window of the test offers a file with a
# drag source, and xdotool presses on that window, moves the pointer over the container
# and lets go. The app must get the drop, its answer must end the carry, the drag's
# source must hear that the file was taken, and the container on the screen must now
# hold the file's name (dark text where it was empty); while the file is over the
# container, its landing line shows.
#   drop_smoke.sh <path of tallowin-test-views> <path of tallowin-test-drag-source>
set -euo pipefail
program=$1
source_program=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

test_name="drop smoke test"
source "$here/x_session.sh"

window_test ZORV_SMOKE_DISPLAY --bus xdotool import python3 -- "$@"
failed_shot=${TMPDIR:-/tmp}/tallowin-drop-smoke-failed.ppm
source_pid=
trap '[ -n "$source_pid" ] && kill "$source_pid" 2>/dev/null; end_work' EXIT
start_view drop
fail_logs+=("$work/source_out" "$work/source_log")

# The magenta square: the window's own origin on the screen.
find_window_origin

view_bounds drop "the drop container's bounds" dx dy dw dh
# The container's middle on the screen, where the file is let go.
tx=$((x0 + dx + dw / 2)) ty=$((y0 + dy + dh / 2))

# Pixels inside the container, as a count: dark ones (the text of a listed name), or
# with "accent" strongly coloured ones (the line in the app's colour where the file would
# land; the rest of the container, its text and the drag's icon are grey).
ink_in_container() {
  python3 - "$work/shot.ppm" $((x0 + dx + 2)) $((y0 + dy + 2)) $((dw - 4)) $((dh - 4)) "${1:-dark}" <<'PY'
import os, sys
sys.path.insert(0, os.environ["here"])
from screenshot_check import read_ppm
width, height, rows = read_ppm(sys.argv[1])
x, y, w, h = (int(v) for v in sys.argv[2:6])
accent = sys.argv[6] == "accent"
count = 0
for row in rows[y:y + h]:
    for i in range(x, x + w):
        r, g, b = row[3 * i], row[3 * i + 1], row[3 * i + 2]
        count += (max(r, g, b) - min(r, g, b) > 100) if accent else (r < 110 and g < 110 and b < 110)
print(count)
PY
}
export here

# The container drawn, empty: not a dark pixel in it (the screen's black before it is drawn
# counts as dark).
container_drawn_empty() { shoot && [ "$(ink_in_container)" -eq 0 ]; }
wait_until "the empty container with no dark pixels in it" container_drawn_empty

# The drag source, moved over tallowin's window away from the container (the window shown
# last is on top).
printf 'notes for the meeting\n' >"$work/meeting-notes.txt"
"$source_program" "$work/meeting-notes.txt" >"$work/source_out" 2>"$work/source_log" &
source_pid=$!
wait_for_line '^ready' "$work/source_out" "the drag source's window"
source_window=$(xdotool search --sync --name '^tallowin drag source$' | head -1)
xdotool windowmove --sync "$source_window" 1200 500
sx=1280 sy=580

pointer_to "$sx" "$sy"
xdotool mousedown 1
for step in 1 2 3 4 5; do
  pointer_to $((sx - 4 * step)) $((sy + 2 * step))
done
wait_for_line '^drag begun' "$work/source_out" "the start of the drag"
# Across to the container in steps, so both programs see the pointer travel.
for step in $(seq 1 20); do
  pointer_to $((sx - 20 + (tx - sx + 20) * step / 20)) $((sy + 10 + (ty - sy - 10) * step / 20))
done
wait_for_line '^carry carrying' "$work/out" "the carry of the files over the container"
# While the file is over it, the container shows where it would land (a frame or more
# later on a loaded machine).
landing_line_shown() { shoot && [ "$(ink_in_container accent)" -gt 200 ]; }
wait_until "the line in the container where the file would land" landing_line_shown
xdotool mouseup 1

wait_for_line '^drag finished' "$work/source_out" "the drag source's word that the file was taken"
wait_for_line '^text meeting-notes.txt$' "$work/out" "the dropped file's name in the app"
# The app's answer ends the carry.
carry_ended() { [ "$(grep '^carry' "$work/out" | tail -1)" = "carry none" ]; }
wait_until "the end of the carry on the app's answer" carry_ended
grep -q '^carry dropped' "$work/out" || fail "the carry never waited for the app's answer"

name_shown() { shoot && [ "$(ink_in_container)" -gt 20 ]; }
wait_until "the dropped file's name in the container" name_shown
[ -n "${ZORV_DROP_SHOT:-}" ] && import -window root -crop $((dw + 40))x$((dh + 80))+$((x0 + dx - 20))+$((y0 + dy - 60)) "$ZORV_DROP_SHOT"

kill "$source_pid" 2>/dev/null || true
source_pid=
# Keys go to the window last clicked.
xdotool mousemove "$tx" "$ty" click 1
quit_on_ctrl_q
echo "drop smoke test passed"
