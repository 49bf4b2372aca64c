#!/usr/bin/env bash
# The window as a screen reader reads it, under Xvfb on a private session bus with its own
# accessibility bus: pyatspi (accessibility.py) finds the sign-in screen's name field
# (editable, focused when the screen opens, holding what xdotool typed, caret at its end) and
# its buttons, signs in and leaves the welcome screen through the buttons' click actions,
# then finds the shell's sidebar items; the kit gallery shows one control of each kind with
# its state. The objects counted in tallowin's application and in GTK's are printed.
#   accessibility.sh <tallowin> <tallowin-devcloud> <tallowin-test-views> <python3>
set -euo pipefail
program=$1
cloud_program=$2
views=$3
python=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

test_name="accessibility test"
source "$here/x_session.sh"

require_tools xvfb-run xauth dbus-run-session xdotool import gnome-keyring-daemon "$python"
"$python" -c 'import pyatspi' 2>/dev/null || require_tools python3-pyatspi
on_display ZORV_ACCESSIBILITY_DISPLAY --bus "$@"
make_work
fail_logs=("$work/cloud.log" "$work/out" "$work/root/logs/zorv.log")
unlock_keyring
start_cloud
export ZORV_ROOT=$work/root
look() { "$python" "$here/accessibility.py" "$@" || fail "pyatspi: $* failed"; }

"$program" >"$work/out" 2>&1 &
pid=$!
look sign-in
# Typing lands in the field that took focus when the screen opened.
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^tallowin$' | head -1) || fail "the window never showed"
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool type --delay 40 "Ada"
look field-text Ada
look click "Sign in"
look click "Start without an app"
look sidebar
look count
look count GTK
quit_on_ctrl_q

"$views" kit >"$work/kit.out" 2>&1 &
pid=$!
look kit
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=
echo "accessibility test passed"
