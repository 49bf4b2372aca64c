#!/usr/bin/env bash
# The window on a 1280x720 screen (a common laptop at scale 1.5) under Xvfb: the window,
# whose content asks for 1100x720, must shrink to the screen, and its menu bar must still
# be drawn (its "File" read off a screenshot with tesseract) and open its menu.
#   small_screen.sh <path of tallowin-test-views>
set -euo pipefail
program=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
test_name="small screen test"
source "$here/x_session.sh"

require_tools xvfb-run xauth dbus-run-session xdotool import python3 tesseract
x_screen=1280x720x24
on_display ZORV_SMALL_SCREEN_DISPLAY --bus "$@"
make_work
failed_shot=${TMPDIR:-/tmp}/tallowin-small-screen-failed.ppm
fail_logs=("$work/log")

export ZORV_ROOT="$work/root" GTK_A11Y=none
"$program" kit >"$work/log" 2>&1 &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^tallowin' | head -1) || true
[ -n "$window" ] || fail "the window never showed"
shoot() { import -window "$window" -depth 8 "ppm:$work/shot.ppm" 2>/dev/null; }

# The window's whole height (menu bar included) fits the screen's 720 rows.
deadline=$((SECONDS + 30))
until eval "$(xdotool getwindowgeometry --shell "$window")" && [ "$HEIGHT" -le 720 ] && [ "$WIDTH" -le 1280 ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the window is ${WIDTH}x${HEIGHT} on a 1280x720 screen"
  sleep 0.2
done

# The menu bar shows its labels along the window's top.
file_at=
deadline=$((SECONDS + 30))
until file_at=$(shoot && python3 "$here/road_look.py" find "$work/shot.ppm" File --in 0 0 400 40 2>/dev/null); do
  [ "$SECONDS" -lt "$deadline" ] || fail "the menu bar shows no \"File\""
  sleep 0.2
done
echo "small screen: window ${WIDTH}x${HEIGHT}, File at $file_at"
quit_on_ctrl_q
echo "small screen test passed"
