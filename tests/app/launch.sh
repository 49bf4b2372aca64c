#!/usr/bin/env bash
# The program's entry and launch, end to end. Without a display: ZORV_CHECK_WORKER=1 makes
# the process the type-check worker (no application, nothing in the data root), and any
# other value starts the application, which says that it could not open its window. Under
# Xvfb on a private session bus: tallowin starts on a data root that does not exist yet,
# opens its 1440 × 900 window on the sign-in screen with the menu bar (a menu opens from it) and logs the support
# copy it could not open, a second start
# with "tallowin://invitations" hands the link to the first and ends (leaving the first
# one's captures folder as it is), a third with a link that is not UTF-8 hands it over
# mended, and Ctrl+Q quits.
#   launch.sh <path of tallowin>
set -euo pipefail
program=$1
test_name="launch test"
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"

require_tools xvfb-run xauth dbus-run-session xdotool import python3
make_work
fail_logs=("$work/worker.log" "$work/first.log" "$work/second.log" "$work/third.log")

if [ -z "${ZORV_LAUNCH_DISPLAY:-}" ]; then
  for value in 1 true 01 ""; do
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY ZORV_CHECK_WORKER="$value" ZORV_ROOT="$work/worker-root" \
      "$program" </dev/null >"$work/worker.log" 2>&1 || status=$?
    if [ "$value" = 1 ]; then
      grep -q "could not open its window" "$work/worker.log" && fail "ZORV_CHECK_WORKER=1 started the application"
    else
      grep -q "tallowin could not open its window: no display could be opened" "$work/worker.log" ||
        fail "ZORV_CHECK_WORKER='$value' did not start the application"
      [ "$status" -ne 0 ] || fail "an application without a display ended with success"
    fi
    [ ! -e "$work/worker-root" ] || fail "ZORV_CHECK_WORKER='$value' made the data root before any window"
  done
  rm -rf "$work"
  on_display ZORV_LAUNCH_DISPLAY --bus "$@"
fi

export ZORV_ROOT=$work/root GTK_A11Y=none
# A support copy that cannot open is logged, and the window opens without it.
ZORV_SUPPORT_COPY=unknown-copy "$program" >"$work/first.log" 2>&1 &
pid=$!
wait_for_window
geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')
[ "$geometry" = 1440x900 ] || fail "the window is $geometry, not 1440x900"
# A new data root is signed out of the cloud: the window opens on the sign-in screen, whose
# mark and "Continue with Google" button (the accent, ff4f00) sit in a column centred across it.
centre=
accent_shown() {
  import -window "$window" -depth 8 "ppm:$work/shot.ppm" 2>/dev/null &&
    centre=$(python3 "$(dirname "${BASH_SOURCE[0]}")/screenshot_check.py" "$work/shot.ppm" --centre-of ff4f00)
}
wait_until "the sign-in screen's accent" accent_shown
read -r centre_x centre_y <<<"$centre"
[ "$centre_x" -ge 710 ] && [ "$centre_x" -le 730 ] || fail "the sign-in column is not centred (its accent at x $centre_x)"
[ "$centre_y" -ge 300 ] && [ "$centre_y" -le 600 ] || fail "the sign-in column is not in the middle (its accent at y $centre_y)"
[ -e "$ZORV_ROOT/zorv.lock" ] || fail "the data root was not made and held"
grep -q "the copy sent to support didn't open" "$ZORV_ROOT/logs/zorv.log" 2>/dev/null ||
  fail "the support copy that did not open was not logged"

# The menu bar is the top row of the window: its first menu opens as a window of its own.
before=$(windows_shown)
menu_open() { [ "$(windows_shown)" -gt "$before" ]; }
xdotool mousemove 30 12 click 1
wait_until "a menu opened from the menu bar" menu_open
xdotool key Escape

# The running program made its captures folder; a second start leaves what is in it.
[ -d "$ZORV_ROOT/captures" ] || fail "the captures folder was not made"
echo recording >"$ZORV_ROOT/captures/kept.wav"
timeout 10 "$program" tallowin://invitations >"$work/second.log" 2>&1 ||
  fail "a second start did not hand its link to the first and end"
[ -e "$ZORV_ROOT/captures/kept.wav" ] || fail "a second start emptied the captures of the running one"
kill -0 "$pid" 2>/dev/null || fail "the first tallowin ended when the second started"
# A link that is not UTF-8 is handed over mended, never as a broken D-Bus string.
timeout 10 "$program" $'tallowin:\xff\xfe' >"$work/third.log" 2>&1 ||
  fail "a start with a link that is not UTF-8 did not hand it to the first and end"
grep -q "assertion\|CRITICAL" "$work/third.log" && fail "a link that is not UTF-8 tripped GLib: $(cat "$work/third.log")"
kill -0 "$pid" 2>/dev/null || fail "the first tallowin ended on a link that is not UTF-8"

quit_on_ctrl_q
echo "launch test passed"
