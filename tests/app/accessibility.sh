#!/usr/bin/env bash
# The window as a screen reader reads it, under Xvfb on a private session bus with its own
# accessibility bus: pyatspi (accessibility.py) finds the sign-in screen's name field
# (editable, focused when the screen opens, holding what xdotool typed, caret at its end) and
# its buttons, signs in and leaves the welcome screen through the buttons' click actions,
# then finds the shell's sidebar items and spaces, and Settings › Appearance's sliders by
# their visible labels with their values and bounds; choosing Dark there turns the GTK menu
# bar dark (read off a screenshot). The controls view shows one form control of each kind
# with its state, each changed through its click action. The objects counted on the
# sign-in screen are printed beside those of a plain GTK form (a label, an entry, two
# buttons) on the same bus. A change of a choice or a value is heard as its state or value
# event, whatever made it (a key, a click, a value set through Value), beside the events of a
# plain GTK check box, switch and scale. The palette's results and a select's open menu are
# lists whose highlighted option is told as their active descendant; the palette closes
# when Tab leaves its field and gives focus back on Escape; each new screen (Settings by
# Ctrl+,) gives its first control focus; Settings' Week starts on opens, moves, picks and
# closes by keys, keeping focus.
#   accessibility.sh <tallowin> <tallowin-devcloud> <tallowin-test-views> <python3> <tallowin-test-text-entry>
set -euo pipefail
program=$1
cloud_program=$2
views=$3
python=$4
gtk_form=$5
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

test_name="accessibility test"
source "$here/x_session.sh"

require_atspi "$python"
window_test ZORV_ACCESSIBILITY_DISPLAY --bus xdotool import gnome-keyring-daemon -- "$@"
failed_shot=${TMPDIR:-/tmp}/tallowin-accessibility-failed.ppm
start_desktop
# The scripted stand-in of the coding agent: with an agent, the palette's results end
# with the ask to it, so that a query has more than one result to move through.
mkdir -p "$work/bin"
ln -s "$here/../fixtures/agent/fake_claude.py" "$work/bin/claude"
export PATH=$work/bin:$PATH

"$program" >"$work/out" 2>&1 &
pid=$!
look sign-in
look count

# The same screen in plain GTK, read on the same bus.
"$gtk_form" form >"$work/form.out" 2>&1 &
form_pid=$!
wait_for_line ready "$work/form.out" "the GTK form"
look count GTK tallowin-test-text-entry
kill "$form_pid" 2>/dev/null || true
wait "$form_pid" 2>/dev/null || true

# What GTK sends when its choices change: the yardstick for the counts below.
"$gtk_form" choices >"$work/choices.out" 2>&1 &
form_pid=$!
wait_for_line ready "$work/choices.out" "the GTK choices"
# GTK's check box and switch offer no action: Space flips them, Tab moves on. (GTK 4.8
# sends no value event for its scale, set through Value or moved by a key.)
gtk_window=$(xdotool search --sync --name "tallowin text entry" | head -1)
xdotool windowactivate --sync "$gtk_window" 2>/dev/null || xdotool windowfocus --sync "$gtk_window"
focus_window "$gtk_window"
look heard GTK "check box" "Remember me" key space
xdotool key Tab
look heard GTK - Wi-Fi key space
kill "$form_pid" 2>/dev/null || true
wait "$form_pid" 2>/dev/null || true

# Typing lands in the field that took focus when the screen opened.
wait_for_window
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool type --delay 40 "Ada"
look field-text Ada
look click "Sign in"
look click "Start without an app"
look sidebar
look spaces Personal

# The palette: its results a list of options whose highlighted one is told as Down and Up
# move it; Escape gives focus back where it was; Tab out of its field closes it.
look tab-to Settings
xdotool key ctrl+k
look focused text "Ask or search"
xdotool type --delay 40 se
look object "list box" Results showing
look list-moves Down 1
look list-moves Up 1
xdotool key Escape
look absent "list box" Results
look focused "push button" Settings
xdotool key ctrl+k
look focused text "Ask or search"
xdotool type --delay 40 se
look object "list box" Results showing
look press Tab
look absent "list box" Results

# Ctrl+, from the space's home opens Settings with focus on its first control.
look focused - -
xdotool key ctrl+comma
look object "push button" General selected
look focused "push button" General

# General: Week starts on by keys (Down opens it on the chosen day and moves on, Return
# picks, Escape closes), focus staying on it; its toggle heard as Space flips it.
look tab-to "Week starts on"
look list-moves Down 3
xdotool key Return
look combo-value "Week starts on" Monday
look focused "combo box" "Week starts on"
look heard tallowin "combo box" "Week starts on" key Down
look heard tallowin "combo box" "Week starts on" key Escape
look focused "combo box" "Week starts on"
look tab-to "Tell tallowin cloud, for a space kept there"
look heard tallowin "toggle button" "Tell tallowin cloud, for a space kept there" key space

# Settings › Appearance: the sliders by the labels drawn beside them; Dark darkens GTK's
# menu bar too.
look click "Appearance"
look slider Corners - 0 20
look slider "Text size" - 11 17
look heard tallowin "radio button" Paper click
look heard tallowin slider "Text size" value 15
shade() { import -window "$window" -depth 8 "ppm:$work/shot.ppm" 2>/dev/null && python3 "$here/menu_bar_shade.py" "$work/shot.ppm"; }
light=$(shade) || fail "no screenshot of the window"
[ "$light" -gt 150 ] || fail "the menu bar is not light before Dark is chosen (mean $light)"
look click Dark
dark=
menu_bar_dark() { dark=$(shade) && [ "$dark" -lt 100 ]; }
stayed_light() { fail "the menu bar stayed light after Dark was chosen (mean $dark, before $light)"; }
wait_failed=stayed_light wait_until "a dark menu bar" menu_bar_dark
echo "menu bar brightness: $light in Light, $dark after Dark"
quit_on_ctrl_q

"$views" controls >"$work/controls.out" 2>&1 &
pid=$!
fail_logs+=("$work/controls.out")
look controls
look heard tallowin "check box" "Remember me" click
look heard tallowin "toggle button" Wi-Fi click
look heard tallowin slider Volume value 40
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=

"$views" kit >"$work/kit.out" 2>&1 &
pid=$!
look kit
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=

# An app's table of 100,000 orders: named by its columns, its rows counted though only
# those in view are built, its column headers read through its Table interface.
"$views" table >"$work/table.out" 2>&1 &
pid=$!
fail_logs+=("$work/table.out")
look table "Order, Customer, Total, State" 100000 Order Customer Total State
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=
echo "accessibility test passed"
