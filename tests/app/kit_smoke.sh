#!/usr/bin/env bash
# The kit smoke test: the component kit's gallery in a real GTK window under Xvfb. Tab
# from the top must walk every control and come round, the dialog opens from its button
# and keeps focus inside until Escape. The page is taller than the window; the wheel, Page
# Up and Down, Home and End (with focus in the page after a click on it) and a drag of the
# scrollbar's thumb must each move it. The
# gallery prints its scroll offset after every move ("gallery scroll: Y max M height H",
# Y from 0 at the top to -M at the end).
#   kit_smoke.sh <path of tallowin-test-views>
set -euo pipefail
program=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
test_name="kit smoke test"
source "$here/x_session.sh"

window_test ZORV_KIT_DISPLAY --bus xdotool import python3 -- "$@"
failed_shot=${TMPDIR:-/tmp}/tallowin-kit-failed.ppm
fail_logs=("$work/log")

export ZORV_ROOT="$work/root" GTK_A11Y=none
"$program" kit >"$work/log" 2>&1 &
pid=$!
until_shown "the kit gallery" --has e7e7e3 --has ffffff >/dev/null
window=$(xdotool search --sync --onlyvisible --name '^tallowin' | head -1)
eval "$(xdotool getwindowgeometry --shell "$window")"
wait_for_line '^gallery scroll: .* max [1-9]' "$work/log" "the gallery's laid-out page"

offset() { grep '^gallery scroll: ' "$work/log" | tail -1 | cut -d' ' -f3; }
read -r max height < <(grep '^gallery scroll: .* max [1-9]' "$work/log" | tail -1 | cut -d' ' -f5,7)

# Waits until the last offset printed passes the awk test (y is the offset, max and page
# the view's extent and nine tenths of its height), after `step`.
offset_passes() {
  awk -v y="$(offset)" -v max="$max" -v page="$(awk -v h="$height" 'BEGIN { print 0.9 * h }')" \
    "BEGIN { exit !(y != \"\" && ($1)) }"
}
wait_for_offset() {
  local test=$1
  offset_failed() {
    import -window root -depth 8 "ppm:$work/shot.ppm" 2>/dev/null || true
    fail "after $step the gallery's offset is $(offset), not one where $test"
  }
  wait_failed=offset_failed wait_until "an offset where $test" offset_passes "$test"
}

# The keyboard path from the top of the page: Tab walks every control the keyboard reaches
# (the buttons, the page's action, the inputs, the table's rows, the dialog's button) and
# comes round to the first.
focus_lines() { grep -c '^gallery focus: [1-9]' "$work/log" || true; }
# One Tab, waiting until the gallery printed where focus went (each Tab moves it).
focus_moved_from() { [ "$(focus_lines)" -gt "$1" ]; }
tab_once() {
  local seen
  seen=$(focus_lines)
  xdotool key Tab
  wait_until "a move of focus after $step" focus_moved_from "$seen"
}
step="70 Tabs from the top"
xdotool mousemove --sync $((WIDTH / 2)) $((HEIGHT / 2))
for _ in $(seq 70); do tab_once; done
stops=$(grep '^gallery focus: [1-9]' "$work/log" | cut -d' ' -f3 | sort -u | wc -l)
[ "$stops" -ge 30 ] || fail "Tab reached only $stops controls of the gallery"
first=$(grep '^gallery focus: [1-9]' "$work/log" | head -1 | cut -d' ' -f3)
[ "$(grep -c "^gallery focus: $first " "$work/log")" -ge 2 ] || fail "Tab never came round to the first control"

# The dialog opens from its button with Enter and keeps focus inside while open (it is
# modal); Escape closes it and gives focus back to the button.
step="Tab to the dialog's button"
for _ in $(seq 40); do
  grep '^gallery focus: ' "$work/log" | tail -1 | grep -q ' opener ' && break
  tab_once
done
grep '^gallery focus: ' "$work/log" | tail -1 | grep -q ' opener ' || fail "Tab never reached the dialog's button"
step="Enter on the dialog's button"
xdotool key Return
wait_for_line 'dialog open$' "$work/log" "the open dialog"
step="six Tabs in the open dialog"
for _ in $(seq 6); do tab_once; done
inside=$(grep '^gallery focus: [1-9]' "$work/log" | tail -6 | grep -c 'dialog open$' || true)
[ "$inside" -eq 6 ] || fail "focus left the open dialog"
[ "$(grep '^gallery focus: [1-9]' "$work/log" | tail -6 | cut -d' ' -f3 | sort -u | wc -l)" -le 3 ] ||
  fail "Tab left the open dialog's controls"
step="Escape in the dialog"
xdotool key Escape
wait_for_line 'opener dialog closed$' "$work/log" "the dialog's button focused again with the dialog closed"

step="15 wheel notches down over the page"
xdotool mousemove --sync $((WIDTH / 2)) $((HEIGHT / 2))
xdotool click --repeat 15 --delay 20 5
wait_for_offset 'y < -200'
step="30 wheel notches up"
xdotool click --repeat 30 --delay 20 4
wait_for_offset 'y == 0'

# A click on the page's own background focuses it; its keys then move it.
xdotool mousemove --sync 8 $((HEIGHT / 2)) click 1
step="End"
xdotool key End
wait_for_offset 'y <= -max + 0.5'
step="Home"
xdotool key Home
wait_for_offset 'y == 0'
step="Page Down"
xdotool key Next
wait_for_offset 'y <= -(page < max ? page : max) + 0.5 && y >= -(page < max ? page : max) - 0.5'
step="Page Up"
xdotool key Prior
wait_for_offset 'y == 0'

# The thumb sits at the top of the strip along the right edge; dragged down by a third of
# the window, the page moves by about a third of its extent past the window or more.
step="a drag of the thumb"
xdotool mousemove --sync $((WIDTH - 5)) 60 mousedown 1
for dy in 50 100 150 200 $((HEIGHT / 3)); do
  xdotool mousemove --sync $((WIDTH - 5)) $((60 + dy))
done
xdotool mouseup 1
wait_for_offset 'y < -max / 4'
step="a press on the strip's bottom end"
xdotool mousemove --sync $((WIDTH - 5)) $((HEIGHT - 8)) click 1
wait_for_offset 'y <= -max + 0.5'

quit_on_ctrl_q
echo "kit smoke test passed"
