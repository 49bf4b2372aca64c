#!/usr/bin/env bash
# The first road as a screen reader and the keyboard meet it, in the real window under Xvfb
# with the desktop's animations off: keys through xdotool, everything else read (and set)
# with pyatspi off the accessibility bus (accessibility.py), each step waiting on the bus.
#   - one application of the program on the bus;
#   - typing a name is heard as text and caret events, Backspace too, and each key reaches a
#     reader's keystroke listener, which may take one as its own command; Return signs in and
#     the welcome's composer, a text field named by the welcome's question, has focus;
#     Shift+Tab from the agent picker comes back to it; its layout cards say which is chosen;
#   - the screen after the welcome gives focus to its first control; the sidebar's ask field
#     is a text field named "Ask or search" and one Tab stop;
#   - the sidebar's fold (Ctrl+\) jumps, with no place between, while animations are off;
#   - the spaces menu takes focus on opening, Down, End and Home move in it, Tab stays in
#     it, the open space is a checked item, the page behind does not show, Escape gives
#     focus back to the opener;
#   - the New space sheet: Tab and Shift+Tab stay in it, its colours and places say which is
#     chosen, a colour chosen is heard as its state event, Escape gives focus back;
#   - a cloud space's Invite sheet: focus inside, its choices checked, its groups named by
#     their labels, its "Email domain" a text field that takes a text set through EditableText;
#   - Settings: the shown page selected, Week starts on and Theme for with their shown
#     values, the chosen theme card checked and a Tab stop, Appearance's groupings named (focus
#     on a grouping shows on its checked radio), a
#     slider set through Value, MCP's port field named.
#   reader_road.sh <tallowin> <tallowin-devcloud> <python3>
set -euo pipefail
program=$1
cloud_program=$2
python=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

test_name="reader road test"
source "$here/x_session.sh"

require_atspi "$python"
window_test ZORV_READER_ROAD_DISPLAY --bus xdotool gnome-keyring-daemon -- "$@"
start_desktop
# The desktop asks for no animations.
mkdir -p "$XDG_CONFIG_HOME/gtk-4.0"
printf '[Settings]\ngtk-enable-animations=false\n' >"$XDG_CONFIG_HOME/gtk-4.0/settings.ini"

start_window
look sign-in
look applications tallowin 1

# Sign in by name, heard letter by letter.
look typing Ann
look field-text An
look reader-keys xo x
look field-text An
xdotool key Return
question="What should tallowin become first?"
look focused text "$question"
look press Tab
look press shift+Tab
look focused text "$question"
look object "radio button" Sidebar checked
look object "radio button" Dock
look click "Start without an app"

# The screen after the welcome: its first control has focus.
look focused - -
look object text "Ask or search"
look tab-to "Ask or search"
look press Tab
look press shift+Tab
look focused text "Ask or search"

look fold-jumps ctrl+backslash
xdotool key ctrl+backslash
look object text "Ask or search" showing

# The spaces menu, opened from its button by keyboard.
look tab-to-id space-header
xdotool key Return
look menu-keys
look object "check menu item" Personal checked
look keys-inside menu Tab 12
look behind menu
xdotool key Escape
look focused-id space-header

# The New space sheet holds the keyboard and gives it back.
xdotool key ctrl+shift+n
look focused text Name
look object dialog "New space"
look keys-inside dialog shift+Tab 6
look keys-inside dialog Tab 16
look behind dialog
look object "radio button" blue checked
look object "radio button" green
look object "radio button" "tallowin cloud"
look heard tallowin "radio button" violet click
xdotool key Escape
look focused-id space-header

# A space in the cloud, made by keyboard and by the reader's click, and its Invite sheet.
xdotool key ctrl+shift+n
look focused text Name
xdotool type --delay 40 "Garden"
look click "tallowin cloud"
look object "radio button" "tallowin cloud" checked
look focused text Name
xdotool key Return
look spaces Garden Personal
look tab-to-id space-header
xdotool key Return
look click "Invite…"
look object dialog "Invite to Garden"
look focused - -
look keys-inside dialog Tab 10
look behind dialog
look object "radio button" "One person" checked
look object "radio button" "7 days" checked
look object "radio button" "Member" checked
look object grouping "Who can use it"
look object grouping Lasts
look object grouping "Joins as"
look set-text "Email domain" example.org
xdotool key Escape

# Settings.
look click Settings
look object "push button" General selected
look focused - -
look object "combo box" "Week starts on"
look combo-value "Week starts on" not-lower
look click Appearance
look object "push button" Appearance selected
look object grouping "Light or dark"
look object grouping Density
look tab-to-group Roomy
look focused "radio button" -
look combo-value "Theme for" "All spaces"
look object "radio button" - checked focusable
look set-value Corners 12
look click MCP
look object text Port
quit_on_ctrl_q
echo "reader road test passed"
