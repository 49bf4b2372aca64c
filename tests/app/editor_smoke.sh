#!/usr/bin/env bash
# The editor smoke test: keys typed through the X server (xdotool) into tallowin's rich
# text editor in the real window, through GTK's simple input method. A dead key and "e"
# under the German layout compose one "é": the editor reports one change for it (the
# marked accent is never reported), and one Undo takes the whole composition back.
#   editor_smoke.sh <path of tallowin-test-views>
set -euo pipefail
program=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
test_name="editor smoke test"
source "$here/x_session.sh"

window_test ZORV_EDITOR_DISPLAY --bus xdotool setxkbmap import python3 -- "$@"
failed_shot=${TMPDIR:-/tmp}/tallowin-editor-failed.ppm
fail_logs=("$work/log")

setxkbmap us
export ZORV_ROOT="$work/root" GTK_A11Y=none GTK_IM_MODULE=gtk-im-context-simple
"$program" editor >"$work/log" 2>&1 &
pid=$!
read -r editor_x editor_y < <(until_shown "the editor" --centre-of 808080)
[ -n "${editor_y:-}" ] || exit 1
window=$(xdotool search --sync --onlyvisible --name '^tallowin' | head -1)
xdotool mousemove --sync "$editor_x" "$editor_y" click 1
xdotool windowfocus --sync "$window"

# The editor's last report ("N: TEXT"), and waiting until it is the wanted one.
last_report() { grep '^editor ' "$work/log" 2>/dev/null | tail -1 | cut -d' ' -f2- || true; }
report_is() { got=$(last_report) && [ "$got" = "$1" ]; }
wait_for_report() {
  local want=$1 got=
  report_failed() {
    import -window root -depth 8 "ppm:$work/shot.ppm" 2>/dev/null || true
    fail "after $step the editor's last report is \"$got\", not \"$want\""
  }
  wait_failed=report_failed wait_until "the editor's report" report_is "$want"
}

step="typing x"
xdotool type --delay 150 x
wait_for_report "1: x"

step="a dead acute and e under the German layout"
setxkbmap de
xdotool key --delay 60 dead_acute e
wait_for_report "2: xé"
# The accent was composed as marked text before the letter replaced it.
grep -qx 'marked: ´' "$work/log" || fail "the dead key never showed as marked text"

step="one Undo"
setxkbmap us
xdotool key ctrl+z
wait_for_report "3: x"
# Nothing more came of the composition (the accent alone was never a change): the Undo's
# report is the third, after the letter's and the composed one's.
reports=$(grep '^editor ' "$work/log" | cut -d' ' -f2- | tr '\n' ';')
[ "$reports" = "1: x;2: xé;3: x;" ] || fail "the editor reported $reports, not one change for each step"

quit_on_ctrl_q
echo "editor smoke test passed"
