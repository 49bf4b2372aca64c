#!/usr/bin/env bash
# Sharing a space between two people in two real windows under one Xvfb, against the local
# cloud service program started as scripts/run starts it. Ada signs in by name on her data
# root, has the scripted agent make the to-do app, moves her space to tallowin cloud and
# makes an invitation link; Grace, on a data root of her own, signs in by name, pastes the
# link into the shared spaces sheet and joins. Each window's home then shows the other as
# here, and a row Grace adds shows in Ada's app. Each person runs in a session bus, keyring
# and home of their own (one program runs per session bus). At the end no agent, type-check
# worker or cloud process is left. Each step says its name when it fails.
#   road_share.sh <path of tallowin> <path of tallowin-devcloud>
set -euo pipefail
program=$1
cloud_program=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

test_name="sharing road test"
source "$here/x_session.sh"

# Room for the two windows (1440 x 900 each) side by side.
x_screen=2960x1000x24
window_test ZORV_ROAD_DISPLAY dbus-run-session xdotool import python3 gnome-keyring-daemon xclip tesseract -- "$@"
shots_name=road-share
source "$here/road_steps.sh"
fail_logs=("$work/cloud.log" "$work/out" "$work/ada/root/logs/zorv.log" "$work/grace/root/logs/zorv.log")
# On a failure every process that carries one of the two data roots ends, by its id.
end_people() {
  local environ proc
  for environ in $(grep -lzE "^ZORV_ROOT=$work/(ada|grace)/root\$" /proc/[0-9]*/environ 2>/dev/null); do
    proc=${environ#/proc/}
    proc=${proc%/environ}
    [ "$proc" = $$ ] || kill "$proc" 2>/dev/null || true
  done
}
trap '[ -n "$cloud_pid" ] && kill "$cloud_pid" 2>/dev/null; end_people; end_work' EXIT
start_cloud
use_scripted_agent

# Each person: a data root, a home and a session bus with an unlocked keyring of their own.
declare -A pids=() windows=()
person=
launch=(dbus-run-session -- bash "$here/own_keyring.sh")
as() {
  if [ -n "$person" ]; then
    pids[$person]=$pid
    windows[$person]=$window
  fi
  person=$1
  pid=${pids[$1]:-}
  window=${windows[$1]:-}
  local home=$work/$1/home
  export ZORV_ROOT=$work/$1/root HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config \
    XDG_CACHE_HOME=$home/.cache XDG_RUNTIME_DIR=$work/$1/run
  mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  # Keys go to the focused window: the person's own.
  [ -z "$window" ] || xdotool windowfocus --sync "$window" 2>/dev/null || true
}
# Where the sidebar's space header, a menu under it, a sheet and the home's members panel
# stand.
space_header=(--in 60 70 300 125)
menu=(--in 40 80 420 560)
sheet=(--in 300 100 840 700)
members=(--in 1120 340 320 240)
# The home's members panel lists NAME with "Here now" under it.
here_now() {
  local name_at here_at name_y here_y
  name_at=$(place_of "$1" "${members[@]}") && here_at=$(place_of "Here now" "${members[@]}") || return 1
  read -r _ name_y <<<"$name_at"
  read -r _ here_y <<<"$here_at"
  [ "$here_y" -gt "$name_y" ] && [ "$here_y" -lt $((name_y + 30)) ]
}
# The primary button's colour inside a box of the shot: its centre is clicked.
click_colour() {
  local at
  at=$(shoot && python3 "$here/road_look.py" colour "$work/shot.ppm" ff4f00 "$@") || fail_step "no button in $*"
  read -r cx cy <<<"$at"
  xdotool mousemove --window "$window" "$cx" "$cy" click 1
}

# --- Ada: signed in by name, the to-do app made by the agent, one row in it ----------------
begin_step "Ada signs in"
as ada
start_tallowin
sign_in_by_name Ada
begin_step "Ada's app"
ask_for_the_app
click_on "What needs doing" "${app_area[@]}"
xdotool type --delay 20 "Buy milk"
xdotool key Return
wait_until "Ada's row in her app" shows "Buy milk" "${app_area[@]}"

# --- Ada moves her space to tallowin cloud and makes an invitation link --------------------
begin_step "Ada moves the space"
click_on "Private, on this computer" "${space_header[@]}"
wait_until "the spaces menu" shows "Move to tallowin cloud" "${menu[@]}"
keep_shot ada-menu
click_on "Move to tallowin cloud" "${menu[@]}"
wait_until "the carry sheet" shows "Then you can share it" "${sheet[@]}"
keep_shot ada-carry
click_colour "${sheet[@]}"
wait_until "the space in the cloud" shows "is in tallowin cloud" "${sheet[@]}"
keep_shot ada-moved
# "Done" is the sheet's primary button.
click_colour "${sheet[@]}"
wait_until "the header of a shared space" shows "Shared, in tallowin cloud" "${space_header[@]}"

begin_step "Ada invites"
click_on "Shared, in tallowin cloud" "${space_header[@]}"
wait_until "Invite in the spaces menu" shows "Invite" "${menu[@]}"
click_on "Invite" "${menu[@]}"
wait_until "the invite sheet" shows "Make a link and send it" "${sheet[@]}"
# "Make link" is the primary button under the open invitations; the chosen segments above
# share its colour.
read -r _ open_y <<<"$(place_of "Open invitations" "${sheet[@]}")"
click_colour --in 300 $((open_y + 10)) 840 100
wait_until "the made link" shows "Copied" "${sheet[@]}"
keep_shot ada-invite
link=$(xclip -o -selection clipboard 2>/dev/null) || fail_step "no link on the clipboard"
case "$link" in tallowin://join/* | http*://*/join/*) ;; *) fail_step "the clipboard holds no invitation link: '$link'" ;; esac
xdotool key Escape
invite_sheet_gone() { ! shows "Make a link and send it" "${sheet[@]}"; }
wait_until "the invite sheet to close" invite_sheet_gone

# --- Grace: her own data root, signed in by name, joins with the pasted link ---------------
begin_step "Grace signs in"
as grace
start_tallowin
xdotool windowmove --sync "$window" 1480 0 2>/dev/null || xdotool windowmove "$window" 1480 0
xdotool windowfocus --sync "$window" 2>/dev/null || true
sign_in_by_name Grace

begin_step "Grace joins"
click_on "Start without an app" --in 900 680 540 120
wait_until "Grace's own space" shows "Private, on this computer" "${space_header[@]}"
click_on "Private, on this computer" "${space_header[@]}"
wait_until "the spaces menu" shows "Open a shared space" "${menu[@]}"
click_on "Open a shared space" "${menu[@]}"
wait_until "the shared spaces sheet" shows "Join with an invitation" "${sheet[@]}"
# The link, pasted from the clipboard Ada's window put it on, into the sheet's join field.
read -r jx jy <<<"$(place_of "Join with an invitation" "${sheet[@]}")"
# The paste comes from Ada's program: Return once the field holds the link's dark text
# (tesseract does not read a field's text).
field_ink() {
  shoot && python3 - "$work/shot.ppm" 300 $((jy + 20)) 840 28 <<'PY'
import os, sys
sys.path.insert(0, os.environ["here"])
from screenshot_check import read_ppm
_, _, rows = read_ppm(sys.argv[1])
x, y, w, h = (int(v) for v in sys.argv[2:6])
print(sum(1 for row in rows[y:y + h] for i in range(x, x + w) if max(row[3 * i:3 * i + 3]) < 110))
PY
}
export here
xdotool mousemove --window "$window" $((jx + 100)) $((jy + 34)) click 1
empty_field=$(field_ink) || fail_step "no screenshot of the join field"
link_pasted() { [ "$(field_ink)" -gt $((empty_field + 200)) ]; }
xdotool key ctrl+v
wait_until "the pasted link in the join field" link_pasted
keep_shot grace-pasted
xdotool key Return
wait_until "the join sheet" shows "Ada invites you to Personal" "${sheet[@]}"
keep_shot grace-offered
read -r _ offer_y <<<"$(place_of "Ada invites you to Personal" "${sheet[@]}")"
click_colour --in 300 "$offer_y" 840 300
wait_until "the joined space" shows "Shared, in tallowin cloud" "${space_header[@]}"
keep_shot grace-joined

# --- each window's home shows the other person here ----------------------------------------
begin_step "presence"
wait_until "Ada here in Grace's window" here_now Ada
keep_shot grace-presence
as ada
wait_until "Grace here in Ada's window" here_now Grace
keep_shot ada-presence

# --- a row Grace adds in the shared app shows in Ada's -------------------------------------
begin_step "a shared row"
as grace
click_on "To do" "${apps_list[@]}"
wait_until "the shared app in Grace's window" shows "Buy milk" "${app_area[@]}"
click_on "What needs doing" "${app_area[@]}"
xdotool type --delay 20 "Pay the rent"
xdotool key Return
wait_until "Grace's row in her window" shows "Pay the rent" "${app_area[@]}"
keep_shot grace-row
as ada
click_on "To do" "${apps_list[@]}"
wait_until "Grace's row in Ada's window" shows "Pay the rent" "${app_area[@]}"
keep_shot ada-row

# --- quit both: no agent, type-check worker or cloud process is left -----------------------
begin_step "quit"
for who in ada grace; do
  as "$who"
  quit_on_ctrl_q
done
for who in ada grace; do
  as "$who"
  children_ended
done
kill "$cloud_pid"
wait "$cloud_pid" 2>/dev/null || true
kill -0 "$cloud_pid" 2>/dev/null && fail_step "tallowin-devcloud did not end"
cloud_pid=

begin_step end
say_times
echo "sharing road test passed"
