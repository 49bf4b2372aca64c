#!/usr/bin/env bash
# Each main screen as a screen reader reads it, in the real window under Xvfb, driven by
# the keyboard (xdotool) and the reader's clicks (pyatspi), each step waiting on the bus:
# sign-in, the welcome, Chat after the scripted agent built the to-do app (its composer a
# text field named by what it asks, for a change or a new app), the app its card opens
# (focus on the app, named for the reader), the sheets (import, New space, the spaces
# menu, a cloud space's Invite and Members), the opened app (which keeps Tab inside it, so
# the sheets come first), and Settings with each of its panes. On each,
# accessibility.py's census counts the showing objects and fails on a control without a
# name.
#   reader_screens.sh <tallowin> <tallowin-devcloud> <python3>
set -euo pipefail
program=$1
cloud_program=$2
python=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

test_name="reader screens test"
source "$here/x_session.sh"

require_atspi "$python"
window_test ZORV_READER_SCREENS_DISPLAY --bus xdotool gnome-keyring-daemon import -- "$@"
shots_name=reader-screens
source "$here/road_steps.sh"
unset GTK_A11Y  # the road's steps turn readers off; here they are the point
start_desktop
use_scripted_agent
look_failed=fail_step

begin_step "sign-in"
start_tallowin
look sign-in
look census sign-in
xdotool type --delay 30 "Ada"
xdotool key Return

begin_step "the welcome"
look focused text "What should tallowin become first?"
look census welcome
look combo-value Agent "Claude Code"
xdotool type --delay 20 "a to-do list with a due date"
xdotool key Return

begin_step "Chat after a build"
look object "push button" Open showing
look object text "Ask for a change, or a new app" showing
look census chat

begin_step "the app opened from its card"
look click Open
look focused panel "To do"
xdotool key ctrl+shift+c
look object "push button" Open showing

begin_step "the import sheet"
look tab-to-id space-header
xdotool key Return
look click "Import data…"
look object dialog -
look census import
xdotool key Escape
look focused-id space-header

begin_step "a space in the cloud, its Invite and Members sheets"
xdotool key ctrl+shift+n
look focused text Name
look census new-space
xdotool type --delay 40 "Garden"
look click "tallowin cloud"
look object "radio button" "tallowin cloud" checked
xdotool key Return
look spaces Garden Personal
look tab-to-id space-header
xdotool key Return
look census space-menu
look click "Invite…"
look object dialog "Invite to Garden"
look census invite
xdotool key Escape
look focused-id space-header
xdotool key Return
look click "Members…"
look object dialog -
look census members
xdotool key Escape

begin_step "the opened app"
look click Personal
look click "To do"
look object text "New item" showing
look object "push button" Add showing
look census app

begin_step "Settings"
look click Settings
for pane in General Appearance "Hosts and devices" "Agents and CLIs" Permissions "tallowin cloud" MCP "Relay and URLs" Backup; do
  look click "$pane"
  look object "push button" "$pane" selected
  look census "settings-$pane"
done
look click Appearance
look combo-value "Text font" Geist
look combo-value "Monospaced font" "Geist Mono"
look combo-value Fallback "System, by language"

quit_on_ctrl_q
say_times
echo "reader screens test passed"
