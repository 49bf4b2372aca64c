#!/usr/bin/env bash
# The window's input method context under Xvfb, through the logging input method
# (logging_im.cpp): the context has the canvas as its client and is focused in once the
# canvas has its surface, before any field has focus (so an input method that makes its
# text input at the first focus-in, as GTK's Wayland one does, has it by the time the
# window gets the keyboard); a key typed while no field has focus reaches no field; the
# first field clicked takes what the input method commits.
#   ime_window.sh <gui-ime-window> <folder holding immodules/>
set -euo pipefail
program=$1
modules=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../app" && pwd)
test_name="input method test"
source "$here/x_session.sh"

window_test ZORV_IME_DISPLAY --bus xdotool -- "$@"
log=$work/im.log
fail_logs=("$work/out" "$log")
export GTK_A11Y=none GTK_PATH=$modules GTK_IM_MODULE=zorv-logging ZORV_LOGGING_IM_LOG=$log

start_window
wait_for_line '^focus-in$' "$log" "the input method's focus-in before any field has focus"
grep -q '^client ' "$log" || fail "the input method context never got its client widget"
client_line=$(grep -n '^client ' "$log" | tail -n 1 | cut -d: -f1)
first_focus=$(grep -n '^focus-in$' "$log" | head -n 1 | cut -d: -f1)
realized_at=$(grep -n -E '^realize$|^client .* realized$' "$log" | head -n 1 | cut -d: -f1)
[ -n "$realized_at" ] && [ "$realized_at" -lt "$first_focus" ] || fail "the context was focused in before the canvas had its surface"
[ "$client_line" -lt "$first_focus" ] || fail "the context was focused in before it had its client widget"

# No field has focus: "j" reaches none. Then a click gives the field focus, and "j" is
# composed and committed into it by the input method.
xdotool key j
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT - 20)) click 1
xdotool key j
wait_for_line '^text: ' "$work/out" "text in the field"
[ "$(grep '^text: ' "$work/out")" = "text: 日本語" ] || fail "the field holds $(grep '^text: ' "$work/out" | tail -n 1), not 日本語"
echo "input method calls: $(tr '\n' ' ' <"$log")"
echo "input method test passed"
