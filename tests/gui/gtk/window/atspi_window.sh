#!/usr/bin/env bash
# The host's objects on the accessibility bus, read with pyatspi (tests/app/accessibility.py)
# under Xvfb on a private session bus: the focused field named by its record holds what
# xdotool typed with the caret at its end, the button's click action runs its click, a row
# that takes clicks is a push button named by its text. Prints the objects counted.
#   atspi_window.sh <gui-atspi-window> <python3>
set -euo pipefail
program=$1
python=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../app" && pwd)
test_name="accessibility bus test"
source "$here/x_session.sh"

require_atspi "$python"
window_test ZORV_ATSPI_DISPLAY --bus xdotool -- "$@"
fail_logs=("$work/log")

"$program" >"$work/log" 2>&1 &
pid=$!
look field-text ""
timeout 30 xdotool search --sync --onlyvisible --name '^tallowin$' >/dev/null || fail "the window never showed"
xdotool type --delay 40 "Ada"
look field-text Ada
look click "Sign in"
wait_for_line '^clicked$' "$work/log" "the button's click"
look button Home
look value Size 40
look slider Size 40 8 96 2
look count
# GTK's own accessible tree is off: the window is one application on the bus.
look applications gui-atspi-window 1
echo "accessibility bus test passed"
