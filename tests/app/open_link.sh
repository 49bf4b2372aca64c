#!/usr/bin/env bash
# An invitation link opened by the desktop reaches the running program: tallowin runs
# signed out under Xvfb on a private session bus beside the local cloud service program,
# its desktop entry is the handler of tallowin:// links in a private XDG data folder, and
# `gio open tallowin://join/ABC` starts a second copy that hands the link to the first. The
# first one's sign-in screen then speaks of the invitation (a line above the accent button),
# which makes the box around the accent's pixels taller. A start of the program with the
# link says the same on its own sign-in screen.
#   open_link.sh <path of tallowin> <path of tallowin-devcloud>
set -euo pipefail
program=$(realpath "$1")
cloud_program=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

test_name="open link test"
source "$here/x_session.sh"

window_test ZORV_OPEN_LINK_DISPLAY --bus xdotool import python3 gio update-desktop-database -- "$@"
fail_logs=("$work/cloud.log" "$work/out" "$work/gio.log" "$work/root/logs/zorv.log")
start_cloud

# The program's desktop entry, pointed at the program under test, handles tallowin:// here.
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME"
sed "s|^Exec=.*|Exec=$program %U|" "$here/../../data/app.tallowin.Tallowin.desktop" \
  >"$XDG_DATA_HOME/applications/app.tallowin.Tallowin.desktop"
update-desktop-database "$XDG_DATA_HOME/applications"
printf '[Default Applications]\nx-scheme-handler/tallowin=app.tallowin.Tallowin.desktop\n' >"$XDG_CONFIG_HOME/mimeapps.list"

export ZORV_ROOT=$work/root GTK_A11Y=none
start_window

# The box around the accent's pixels (the mark's square at the top to the button): the
# column stays centred as it grows, so its height tells the added line.
accent() {
  shoot && python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); import screenshot_check as s
box = s.box_of(s.read_ppm(sys.argv[2])[2], bytes.fromhex("ff4f00"))
sys.exit(1) if box is None else print(*box)' "$here" "$work/shot.ppm" 2>/dev/null
}

# The sign-in screen, settled (fonts, the first frames) before it is compared: the same
# box in two screenshots in a row.
before=
accent_settled() {
  local now
  now=$(accent) || return 1
  [ "$now" = "$before" ] && return 0
  before=$now
  return 1
}
wait_until "the sign-in screen, drawn and still" accent_settled

gio open tallowin://join/ABC >"$work/gio.log" 2>&1 || fail "gio did not open the link"

accent_moved() { ! { now=$(accent) && [ "$now" = "$before" ]; }; }
wait_until "the running window's word of the opened invitation" accent_moved
kill -0 "$pid" 2>/dev/null || fail "the running tallowin ended when the link was opened"
[ "$(xdotool search --onlyvisible --name '^tallowin$' | wc -l)" -eq 1 ] || fail "the link opened a second window"
before=
wait_until "the sign-in screen with the invitation, drawn and still" accent_settled
told=$before
quit_on_ctrl_q

# A link that starts the program waits for its window and reaches it as well: on a new
# data root, the sign-in screen speaks of the invitation as the running one did.
export ZORV_ROOT=$work/started-root
start_window tallowin://join/ABC
before=
wait_until "the sign-in screen of the program started by the link, drawn and still" accent_settled
[ "$before" = "$told" ] || fail "the link that started tallowin did not reach its window (accent box $before, not $told)"

quit_on_ctrl_q
echo "open link test passed"
