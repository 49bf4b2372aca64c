#!/usr/bin/env bash
# A long app table in a real GTK window under Xvfb, on a private session bus, with a
# temporary data root: the test-views program runs an app whose page holds one table of
# 100,000 rows. With the pointer over the table the test turns the wheel down notch by
# notch through the X server (xdotool), and after each notch waits for a frame drawn at
# the new scroll offset (the program prints one line per frame that moved); the rows
# shown must move down the table while the frames build only a screenful of rows, and
# the screen must show other rows at the end than at the start. Then it quits with Ctrl+Q.
#   table_smoke.sh <path of tallowin-test-views>
set -euo pipefail
program=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
test_name="table smoke test"
source "$here/x_session.sh"

window_test ZORV_SMOKE_DISPLAY --bus xdotool import python3 -- "$@"
failed_shot=${TMPDIR:-/tmp}/tallowin-table-smoke-failed.ppm
start_view table

export here

# The magenta square: the window's own origin on the screen.
find_window_origin

# The table's first frame, with its first rows in the window.
wait_for_line '^scrolled 0 shown 0 ' "$work/out" "the table's first rows"

# The table's part of the window (below the page's title, left of the wide columns) in two
# screenshots: "ink" counts its dark pixels in the first, "changed" the rows that differ.
table_part() {
  python3 - "$1" "$x0" "$y0" "$2" "${3:-}" <<'PY'
import os, sys
sys.path.insert(0, os.environ["here"])
from screenshot_check import read_ppm
_, _, shot = read_ppm(sys.argv[1])
x0, y0, what = int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
rows = range(y0 + 200, y0 + 700)
if what == "ink":
    print(sum(1 for y in rows for x in range(x0, x0 + 600) if max(shot[y][3 * x:3 * x + 3]) < 110))
else:
    _, _, other = read_ppm(sys.argv[5])
    print(sum(shot[y][3 * x0:3 * (x0 + 600)] != other[y][3 * x0:3 * (x0 + 600)] for y in rows))
PY
}
# The first rows' text on the screen, and the screen still: what the scrolled one is compared with.
rows_drawn() { same_as_last_shot && [ "$(table_part "$work/shot.ppm" ink)" -gt 50 ]; }
wait_until "the table's first rows on the screen" rows_drawn
cp "$work/shot.ppm" "$work/before.ppm"

# The last line printed: "scrolled <px> shown <first> <last> built <rows>".
last_line() { grep '^scrolled' "$work/out" | tail -1; }

scrolled_past() { read -r _ now _ _ _ _ _ < <(last_line) && [ "$now" -gt "$1" ]; }
xdotool mousemove $((x0 + 700)) $((y0 + 500))
notches=20
for notch in $(seq "$notches"); do
  read -r _ before _ _ _ _ _ < <(last_line)
  xdotool click 5
  wait_until "a frame scrolled past $before px after wheel notch $notch" scrolled_past "$before"
done

read -r _ scrolled _ first _ _ _ < <(last_line)
[ "$first" -gt 0 ] || fail "after $notches notches (scrolled $scrolled px) the window still shows row $first first"
most=$(grep '^scrolled' "$work/out" | awk '{ if ($7 > m) m = $7 } END { print m + 0 }')
[ "$most" -lt 200 ] || fail "a frame built $most of the table's rows"

other_rows_shown() { shoot && [ "$(table_part "$work/shot.ppm" changed "$work/before.ppm")" -gt 50 ]; }
wait_until "other rows on the screen after scrolling" other_rows_shown

quit_on_ctrl_q
echo "table smoke test passed"
