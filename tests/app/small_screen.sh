#!/usr/bin/env bash
# The window on a 1280x720 screen (a common laptop at scale 1.5) under Xvfb: the window,
# whose content asks for 1100x720, must shrink to the screen, and its menu bar must still
# be drawn (its "File" read off a screenshot with tesseract) and open its menu (an item of
# it read off the screen). The kit view, then the real program on its sign-in screen.
#   small_screen.sh <path of tallowin-test-views> <path of tallowin>
set -euo pipefail
views=$1
program=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
test_name="small screen test"
source "$here/x_session.sh"

x_screen=1280x720x24
window_test ZORV_SMALL_SCREEN_DISPLAY --bus xdotool import python3 tesseract gnome-keyring-daemon -- "$@"
failed_shot=${TMPDIR:-/tmp}/tallowin-small-screen-failed.ppm
fail_logs=("$work/log")
unlock_keyring
export GTK_A11Y=none

# The window of the program just started fits the screen, shows "File" in its menu bar,
# and that menu opens with its first item on screen.
fits() {
  local what=$1
  window=$(timeout 30 xdotool search --sync --onlyvisible --name '^tallowin' | head -1) || true
  [ -n "$window" ] || fail "$what: the window never showed"

  # The window's whole height (menu bar included) fits the screen's 720 rows.
  fitting() { eval "$(xdotool getwindowgeometry --shell "$window")" && [ "$HEIGHT" -le 720 ] && [ "$WIDTH" -le 1280 ]; }
  too_large() { fail "$what: the window is ${WIDTH}x${HEIGHT} on a 1280x720 screen"; }
  wait_failed=too_large wait_until "$what: a window that fits" fitting

  # The menu bar shows its labels along the window's top.
  file_at=
  file_shown() { file_at=$(shoot && python3 "$here/road_look.py" find "$work/shot.ppm" File --in 0 0 400 40 2>/dev/null); }
  wait_until "$what: \"File\" in the menu bar" file_shown

  # A click on "File" opens its menu below it: its first item is read off the whole screen.
  local fx fy
  item_at=
  read -r fx fy <<<"$file_at"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove $((X + fx)) $((Y + fy)) click 1
  item_shown() {
    item_at=$(import -window root -depth 8 "ppm:$work/shot.ppm" 2>/dev/null &&
      python3 "$here/road_look.py" find "$work/shot.ppm" New Space --in $((X + fx - 40)) $((Y + fy)) 420 200 2>/dev/null)
  }
  wait_until "$what: \"New Space…\" in the File menu" item_shown
  xdotool key Escape
  echo "small screen, $what: window ${WIDTH}x${HEIGHT}, File at $file_at, New Space at $item_at"
}

ZORV_ROOT="$work/kit-root" "$views" kit >"$work/log" 2>&1 &
pid=$!
fits "kit view"
quit_on_ctrl_q

# The real program on its first screen, sign-in, whose menus are refilled after the
# window showed: a window opened at its minimum height drew that bar without labels.
ZORV_ROOT="$work/root" "$program" >"$work/log" 2>&1 &
pid=$!
fits "tallowin"
quit_on_ctrl_q
echo "small screen test passed"
