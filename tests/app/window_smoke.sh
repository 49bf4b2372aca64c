#!/usr/bin/env bash
# The window smoke test: tallowin's window in a real GTK window under Xvfb, on a private
# session bus, with a temporary data root, through the test-views program: first the
# typing view, then the field view, then the kit's gallery. It clicks the field and types
# through the X server (xdotool: the real input path, through GTK's input method), opens
# a tallowin: URL with a second start (which must hand it to the running program and
# end), checks screenshots of what the window shows, and quits with Ctrl+Q.
#   window_smoke.sh <path of tallowin-test-views>
set -euo pipefail
program=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
test_name="window smoke test"
source "$here/x_session.sh"

window_test ZORV_SMOKE_DISPLAY --bus xdotool xclip import python3 -- "$@"
failed_shot=${TMPDIR:-/tmp}/tallowin-smoke-failed.ppm
fail_logs=("$work/log")

export ZORV_ROOT="$work/root" GTK_A11Y=none
"$program" typing >"$work/log" 2>&1 &
pid=$!

read -r x y < <(until_shown "the grey field" --centre-of 808080)
[ -n "${y:-}" ] || exit 1
xdotool mousemove "$x" "$y" click 1
until_shown "the focused field" --has ffffff --cells 0 >/dev/null
xdotool type --delay 20 tallowix
xdotool key BackSpace
xdotool type n
timeout 10 "$program" typing tallowin://smoke >>"$work/log" 2>&1 || fail "a second start did not hand over its URL and end"
until_shown "eight cells, the matched and the opened swatch" --cells 8 --has 00ff00 --has 0000ff >/dev/null
quit_on_ctrl_q

# The program's own text field: typed into, all selected and copied; the desktop's
# clipboard must then hold the text.
"$program" field >"$work/log" 2>&1 &
pid=$!
read -r x y < <(until_shown "the text field" --centre-of 808080)
[ -n "${y:-}" ] || exit 1
xdotool mousemove "$x" "$y" click 1
xdotool type --delay 20 "copied from the field"
# A menu of the menu bar opened and closed with Escape leaves the keyboard with the
# content, also while the pointer rests on the menu bar (Ctrl+Q below is typed there).
# The menu opens as a window of its own, which takes the keys while it shows.
without_menu=$(windows_shown)
menu_open() { [ "$(windows_shown)" -gt "$without_menu" ]; }
menu_closed() { [ "$(windows_shown)" -eq "$without_menu" ]; }
xdotool mousemove 30 12 click 1
wait_until "the menu bar's first menu" menu_open
xdotool key Escape
wait_until "the menu's close on Escape" menu_closed
xdotool type --delay 20 " and after a menu"
xdotool key ctrl+a ctrl+c
want="copied from the field and after a menu"
copied=
clipboard_holds() { copied=$(timeout 2 xclip -o -selection clipboard 2>/dev/null || true) && [ "$copied" = "$1" ]; }
copy_failed() { fail "the clipboard holds \"$copied\" after a menu, select-all and copy in the field"; }
wait_failed=copy_failed wait_until "the copy" clipboard_holds "$want"
# The selection is also the primary selection, and the middle button pastes another
# program's primary selection where it is pressed.
selected=$(timeout 2 xclip -o -selection primary 2>/dev/null || true)
[ "$selected" = "$want" ] || fail "the primary selection holds \"$selected\" after select-all in the field"
printf '[from primary]' | xclip -selection primary -i
# xclip serves the selection from the background: the click waits until it owns it.
primary_holds() { [ "$(timeout 2 xclip -o -selection primary 2>/dev/null || true)" = "$1" ]; }
wait_until "xclip's primary selection" primary_holds "[from primary]"
xdotool mousemove "$x" "$y" click 2
# The field asks xclip for the text and pastes it when it comes: it is copied again until
# the clipboard holds the field with the pasted text.
pasted_and_copied() {
  xdotool key ctrl+a ctrl+c
  copied=$(timeout 2 xclip -o -selection clipboard 2>/dev/null || true)
  [ "${#copied}" -eq $((${#want} + 14)) ]
}
paste_failed() { fail "the middle button did not paste the primary selection: the field holds \"$copied\""; }
wait_failed=paste_failed wait_until "the pasted text" pasted_and_copied
case "$copied" in
  *"[from primary]"*) ;;
  *) paste_failed ;;
esac
# A focused field's blinking caret, left alone for 10 s, costs the program almost nothing:
# each blink hands GTK only the pixels that changed. CPU time counts, not wall time.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
xdotool key End
# What follows measures a time on purpose: the End key's redraw is let go by first (1 s),
# then 10 s of the caret blinking alone are counted.
sleep 1
before=$(cpu_ticks)
sleep 10
spent=$(($(cpu_ticks) - before))
limit=$(($(getconf CLK_TCK) / 20))
# In a sanitizer's build the count is the sanitizer's bookkeeping: the plain build measures it.
if [ -z "${ZORV_SANITIZED:-}" ]; then
  [ "$spent" -le "$limit" ] || fail "a blinking caret cost $spent clock ticks of CPU in 10 s (at most $limit)"
fi
quit_on_ctrl_q

# The component kit's gallery in the real window: its page background and a white card.
"$program" kit >"$work/log" 2>&1 &
pid=$!
until_shown "the kit gallery" --has e7e7e3 --has ffffff >/dev/null
cp "$work/shot.ppm" "${TMPDIR:-/tmp}/tallowin-smoke-kit.ppm"
quit_on_ctrl_q
echo "window smoke test passed"
