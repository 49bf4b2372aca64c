#!/usr/bin/env bash
# A space tile dragged to a new place in the sidebar's rail, in the real window under Xvfb:
# the test-views program shows the shell over three spaces, xdotool presses on the last
# tile, moves the pointer in steps above the first one and lets go; the view must print
# the new order, and the tiles must then stand in it. A short press on a tile is a click:
# no order is kept.
#   chrome_smoke.sh <path of tallowin-test-views>
set -euo pipefail
program=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

test_name="chrome smoke test"
source "$here/x_session.sh"

window_test ZORV_SMOKE_DISPLAY --bus xdotool import python3 -- "$@"
failed_shot=${TMPDIR:-/tmp}/tallowin-chrome-smoke-failed.ppm
start_view chrome

find_window_origin

wait_for_line '^bounds space-family' "$work/out" "the tiles' bounds"
tile() { grep "^bounds space-$1 " "$work/out" | tail -1 | cut -d' ' -f3-; }
read -r fx fy fw fh < <(tile family)
read -r hx hy _ _ < <(tile home)
sx=$((x0 + fx + fw / 2)) sy=$((y0 + fy + fh / 2))

# A press that barely moves opens the space and keeps no order. The program takes the
# X server's events in order, so the drag below is its witness: the one order printed
# must be the drag's.
pointer_to "$sx" "$sy"
xdotool mousedown 1
pointer_to "$sx" $((sy + 2))
xdotool mouseup 1

# The drag: up in steps to the upper part of the first tile.
ty=$((y0 + hy + 6))
pointer_to "$sx" "$sy"
xdotool mousedown 1
for step in $(seq 1 12); do
  pointer_to "$sx" $((sy + (ty - sy) * step / 12))
done
xdotool mouseup 1
wait_for_line '^order family home work$' "$work/out" "the kept order"
orders=$(grep '^order' "$work/out")
[ "$orders" = "order family home work" ] || fail "a click kept an order: $(tr '\n' ';' <<<"$orders")"

# The tiles stand in the new order.
in_new_order() { read -r _ nfy _ _ < <(tile family) && read -r _ nhy _ _ < <(tile home) && [ "$nfy" -lt "$nhy" ]; }
wait_until "the tiles in the kept order" in_new_order

# Keys go to the window last clicked.
xdotool mousemove $((x0 + 700)) $((y0 + 400)) click 1
quit_on_ctrl_q
echo "chrome smoke test passed"
