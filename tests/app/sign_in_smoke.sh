#!/usr/bin/env bash
# Signing in by name and making a space in the real window under Xvfb, as a person does it
# with the keyboard: tallowin starts on a new data root beside the local cloud service
# program, opens on the sign-in screen, and xdotool clicks into its name field, types a name
# and presses Return; once the window has left the sign-in screen, the welcome screen's
# "Start without an app" (read off the screen with tesseract) leads to the space's home,
# Ctrl+Shift+N opens the new-space sheet, a typed name and Return make the space, whose
# space.json then holds the name. The new space then shows in the rail (a tile of the sheet's
# blue under the first space's, whose tooltip names it) and in the menu bar, whose model GTK
# exports on the session bus (org.gtk.Menus, read with gdbus).
#   sign_in_smoke.sh <path of tallowin> <path of tallowin-devcloud>
set -euo pipefail
program=$1
cloud_program=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

test_name="sign-in smoke test"
source "$here/x_session.sh"

window_test ZORV_SIGN_IN_DISPLAY --bus xdotool import python3 gnome-keyring-daemon tesseract gdbus -- "$@"
failed_shot=${TMPDIR:-/tmp}/tallowin-sign-in-smoke-failed.ppm
start_desktop
export GTK_A11Y=none
start_window

# The centre of the accent-coloured "Continue with Google" button, while it shows.
accent() { shoot && python3 "$here/screenshot_check.py" "$work/shot.ppm" --centre-of ff4f00 2>/dev/null; }

button=
button_shown() { button=$(accent); }
wait_until "the sign-in screen" button_shown
# Keys go to the focused window, as a window manager would focus it.
focus_window "$window"

# The name field sits under the words that offer it.
read -r fx fy <<<"$(shoot && python3 "$here/road_look.py" find "$work/shot.ppm" "Or sign in with just a name")" ||
  fail "the sign-in screen does not offer a name"
xdotool mousemove --window "$window" "$fx" $((fy + 32)) click 1
xdotool key ctrl+a
xdotool type --delay 40 "Ada"
xdotool key Return

left_sign_in() { ! { now=$(accent) && [ "$now" = "$button" ]; }; }
wait_until "the window leaving the sign-in screen" left_sign_in

# The welcome screen's "Start without an app" leads to the space's home.
start_at=
start_shown() { start_at=$(shoot && python3 "$here/road_look.py" find "$work/shot.ppm" "Start without an app"); }
wait_until "the welcome screen's offer to start without an app" start_shown
read -r sx sy <<<"$start_at"
xdotool mousemove --window "$window" "$sx" "$sy" click 1
# The labels of the menu bar's model: every group of it, as GTK exports it on the bus.
menu_labels() {
  local groups
  groups="[$(seq -s, 0 40)]"
  gdbus call --session --dest app.tallowin.Tallowin --object-path /app/tallowin/Tallowin/menus/menubar \
    --method org.gtk.Menus.Start "$groups" 2>/dev/null | grep -o "'label': <'[^']*'>" | sed "s/'label': <'\(.*\)'>/\1/"
  gdbus call --session --dest app.tallowin.Tallowin --object-path /app/tallowin/Tallowin/menus/menubar \
    --method org.gtk.Menus.End "$groups" >/dev/null 2>&1 || true
}
menu_lists() { menu_labels | grep -qx "$1"; }
wait_until "the first space in the menu bar" menu_lists "Personal"
menu_lists "Garden" && fail "the menu bar lists a space not made yet"
xdotool key ctrl+shift+n
shows() { shoot && python3 "$here/road_look.py" find "$work/shot.ppm" "$@" >/dev/null 2>&1; }
wait_until "the new-space sheet" shows "A space keeps its own apps"
xdotool type --delay 40 "Garden"
xdotool key Return

kept="$ZORV_ROOT/spaces/garden/space.json"
wait_until "the space made from the sheet" test -f "$kept"
grep -q '"Garden"' "$kept" || fail "the new space's space.json does not hold its name"

# In the rail: the new space's tile, in the sheet's blue (#2160e8), under the first space's;
# its tooltip names it.
tile=
tile_shown() { tile=$(shoot && python3 "$here/road_look.py" colour "$work/shot.ppm" 2160e8 --in 0 30 64 600); }
wait_until "the new space's tile in the rail" tile_shown
read -r tx ty <<<"$tile"
first=$(python3 "$here/road_look.py" colour "$work/shot.ppm" 2b2b2e --in 0 30 64 600) ||
  fail "the rail shows no tile of the first space"
read -r _ py <<<"$first"
[ "$py" -lt "$ty" ] || fail "the new space's tile is not under the first space's (at y $ty and $py)"
xdotool mousemove --window "$window" "$tx" "$ty"
wait_until "the tooltip naming the new space's tile" shows "Garden" --in 0 $((ty - 24)) 480 96
# In the menu bar, beside the first space.
wait_until "the new space in the menu bar" menu_lists "Garden"
menu_lists "Personal" || fail "the menu bar no longer lists the first space"

quit_on_ctrl_q
echo "sign-in smoke test passed"
