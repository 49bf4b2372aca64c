#!/usr/bin/env bash
# The welcome screen on common laptop screens, in the real window under Xvfb: signed in by
# name at the window's own size, the window is made 1280x800, 1366x768 and 1280x720 in turn
# (at 720 it keeps its least height, which with the menu bar reaches below such a screen);
# at each size the wheel over the screen brings "Start without an app" and the last layout
# card's words whole into view, above the setup strip and on the screen (read off the
# screen with tesseract), and at the smallest a click on "Start without an app" leads to the
# space's home.
#   welcome_sizes.sh <path of tallowin> <path of tallowin-devcloud>
set -euo pipefail
program=$1
cloud_program=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

test_name="welcome sizes test"
source "$here/x_session.sh"

window_test ZORV_WELCOME_SIZES_DISPLAY --bus xdotool import python3 gnome-keyring-daemon tesseract -- "$@"
shots_name=welcome-sizes
source "$here/road_steps.sh"
start_desktop

begin_step "sign in"
start_tallowin
sign_in_by_name Ada

setup_strip=61  # the setup strip's height at the window's bottom
# The lowest centre a line of words may have to be whole in view: above the setup strip,
# and on the screen (a window held at its least height may reach below a screen of 720).
seen_below=
# Whether WORDS stand whole in view.
in_view() {
  local at
  at=$(place_of "$@") || return 1
  read -r _ y <<<"$at"
  [ "$y" -lt "$seen_below" ]
}
# Turns the wheel over the screen, a notch at each look, until WORDS are whole in view.
in_view_or_wheel() {
  in_view "$@" && return 0
  xdotool mousemove --window "$window" $((width / 2)) $((height / 2))
  xdotool click 5
  return 1
}
wheel_until_in_view() { wait_until "\"$*\" whole in view at $size" in_view_or_wheel "$@"; }
geometry() { xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p'; }

for size in 1280x800 1366x768 1280x720; do
  width=${size%x*}
  height=${size#*x}
  begin_step "welcome at $size"
  xdotool windowsize "$window" "$width" "$height"
  wait_until "the window $width wide" eval '[ "$(geometry | cut -dx -f1)" = "$width" ]'
  held=$(geometry | cut -dx -f2)
  limit=$((held - setup_strip))
  [ "$height" -lt "$limit" ] && limit=$height
  seen_below=$((limit - 16))  # half a button's height above the limit
  wait_until "the welcome at $size" shows "tallowin"
  wheel_until_in_view "One app at a time"
  wheel_until_in_view "Start without an app"
  keep_shot "welcome-$size"
done

begin_step "start without an app at 1280x720"
click_on "Start without an app"
wait_until "the space's home" shows "Nothing here yet"
keep_shot space-home
quit_on_ctrl_q
echo "welcome sizes test passed"
