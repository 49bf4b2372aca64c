#!/usr/bin/env bash
# The first frame of the real window under Xvfb is the real one: its GTK menu bar filled
# and the content where it stays. The program is started with first_frame_pause (a library
# that stops it once its window's first picture has reached the X server), the stopped
# window is shot, the program goes on, and the settled window is shot when it shows what is
# compared: the menu bar's rows are the same, it names "File", and the screen's words stand
# where they stand in the settled window. While the kept sign-in is read from the keyring the
# content is left empty (only its backdrop is drawn), which a first frame may catch: on the
# sign-in screen of a new data root the program is started again until a first frame shows
# the screen; signed in (where the reading takes longer) only the menu bar is compared.
#   first_frame.sh <path of tallowin> <path of tallowin-devcloud> <path of first_frame_pause>
set -euo pipefail
program=$1
cloud_program=$2
pause_library=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

test_name="first frame test"
source "$here/x_session.sh"

window_test ZORV_FIRST_FRAME_DISPLAY --bus xdotool import python3 gnome-keyring-daemon tesseract -- "$@"
shots_name=first-frame
source "$here/road_steps.sh"
start_desktop
# The pause follows GTK's Cairo renderer, which the program chooses on a software GL (as
# Xvfb's is) and keeps when it is named.
export GSK_RENDERER=cairo

menu_bar=(--in 0 0 600 24)  # the GTK menu bar above the content, 24 px high at scale 1

stopped() { [ "$(awk '{ print $3 }' "/proc/$pid/stat" 2>/dev/null)" = T ]; }
# The rows of the menu bar in two screenshots, the same pixels?
same_menu_bar() {
  PYTHONPATH=$here PYTHONDONTWRITEBYTECODE=1 python3 - "$1" "$2" <<'PY'
import sys
from screenshot_check import read_ppm
_, _, a = read_ppm(sys.argv[1])
_, _, b = read_ppm(sys.argv[2])
sys.exit(0 if a[:24] == b[:24] else 1)
PY
}
# Whether a screenshot's content, under the menu bar, is one colour (the empty backdrop).
only_backdrop() {
  PYTHONPATH=$here PYTHONDONTWRITEBYTECODE=1 python3 - "$1" <<'PY'
import sys
from screenshot_check import read_ppm
_, _, rows = read_ppm(sys.argv[1])
sys.exit(0 if len({bytes(row) for row in rows[24:]}) == 1 and len(set(rows[24])) <= 3 else 1)
PY
}

# Starts the program paused at its first frame, keeps that frame as NAME-first, lets the
# program go on, and compares the settled window with it once it shows WORDS (in BOX);
# with --words the words must stand in the first frame too, and in the same place.
first_frame_is_the_real_one() {
  local name=$1 words=$2 first at_first at_settled
  shift 2
  launch=(env LD_PRELOAD="$pause_library")
  start_tallowin
  launch=()
  wait_until "the first frame" stopped
  keep_shot "$name-first"
  first=$shots/$name-first.ppm
  kill -CONT "$pid"
  wait_until "the window's $name screen" shows "$@"
  wait_until "the menu bar" shows File "${menu_bar[@]}"
  keep_shot "$name-settled"
  python3 "$here/road_look.py" find "$first" File "${menu_bar[@]}" >/dev/null ||
    fail_step "the first frame's menu bar is empty"
  same_menu_bar "$first" "$work/shot.ppm" || fail_step "the first frame's menu bar is not the settled one"
  [ "$words" = --words ] || return 0
  at_first=$(python3 "$here/road_look.py" find "$first" "$@") || {
    only_backdrop "$first" || fail_step "the first frame shows no '$1'"
    return 1
  }
  at_settled=$(place_of "$@")
  [ "$at_first" = "$at_settled" ] ||
    fail_step "'$1' stands at $at_first in the first frame and at $at_settled once settled"
}

begin_step "first frame of a new root"
for _ in $(seq 10); do
  first_frame_is_the_real_one sign-in --words "Sign in to tallowin" "${sign_in_card[@]}" && break
  quit_on_ctrl_q
done
[ -n "$(python3 "$here/road_look.py" find "$shots/sign-in-first.ppm" "Sign in to tallowin" "${sign_in_card[@]}")" ] ||
  fail_step "no first frame showed the sign-in screen in 10 starts"
sign_in_by_name Ada
quit_on_ctrl_q

begin_step "first frame signed in"
first_frame_is_the_real_one welcome --menu-bar "What should tallowin become first" "${welcome_title[@]}"
quit_on_ctrl_q
echo "first frame test passed"
