#!/usr/bin/env bash
# Where the tiles of the window's pixels meet, under Xvfb at scales 1 and 2 (GDK_SCALE):
# a screenshot of tiles_window must show its white and its blue block exactly, with no
# line of other pixels along a tile's edge. Each renderer GTK may choose is tried.
#   tiles_window.sh <gui-tiles-window> <python3>
set -euo pipefail
program=$1
python=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../app" && pwd)
check=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/tiles_check.py
test_name="tile edge test"
source "$here/x_session.sh"

x_screen=2400x1800x24
window_test ZORV_TILES_DISPLAY --bus xdotool import "$python" -- "$@"
fail_logs=("$work/log" "$work/check")
export GTK_A11Y=none

for renderer in cairo gl; do
  for scale in 1 2; do
    GSK_RENDERER=$renderer GDK_SCALE=$scale "$program" >"$work/log" 2>&1 &
    pid=$!
    wait_for_window "$renderer, scale $scale"
    # Polled until the shot shows the picture: the first frames may not be on screen yet.
    clean() { import -window "$window" -depth 8 "ppm:$work/shot.ppm" 2>/dev/null && "$python" "$check" "$work/shot.ppm" "$scale" >"$work/check" 2>&1; }
    wait_until "tiles that meet cleanly ($renderer, scale $scale)" clean
    echo "$renderer, scale $scale: $(tail -n 1 "$work/check")"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=
  done
done
echo "tile edge test passed"
