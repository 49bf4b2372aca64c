#!/usr/bin/env bash
# Signing in by name and making a space in the real window under Xvfb, as a person does it
# with the keyboard: tallowin starts on a new data root beside the local cloud service
# program, opens on the sign-in screen, and xdotool clicks into its name field, types a name
# and presses Return; once the window has left the sign-in screen, the welcome screen's
# "Start without an app" (read off the screen with tesseract) leads to the space's home,
# Ctrl+Shift+N opens the new-space sheet, a typed name and Return make the space, whose
# space.json then holds the name.
#   sign_in_smoke.sh <path of tallowin> <path of tallowin-devcloud>
set -euo pipefail
program=$1
cloud_program=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

test_name="sign-in smoke test"
source "$here/x_session.sh"

require_tools xvfb-run xauth dbus-run-session xdotool import python3 gnome-keyring-daemon tesseract
on_display ZORV_SIGN_IN_DISPLAY --bus "$@"
make_work
failed_shot=${TMPDIR:-/tmp}/tallowin-sign-in-smoke-failed.ppm
fail_logs=("$work/cloud.log" "$work/out" "$work/root/logs/zorv.log")
cloud_pid=
trap '[ -n "$cloud_pid" ] && kill "$cloud_pid" 2>/dev/null; end_work' EXIT
unlock_keyring

"$cloud_program" --state "$work/cloud" --port-file "$work/port" >"$work/cloud.log" 2>&1 &
cloud_pid=$!
for _ in $(seq 100); do
  [ -s "$work/port" ] && break
  kill -0 "$cloud_pid" 2>/dev/null || fail "tallowin-devcloud did not start"
  sleep 0.1
done
[ -s "$work/port" ] || fail "tallowin-devcloud did not say its port"

export ZORV_ROOT=$work/root GTK_A11Y=none ZORV_CLOUD="http://127.0.0.1:$(cat "$work/port")"
"$program" >"$work/out" 2>&1 &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^tallowin$' | head -1) || true
[ -n "$window" ] || fail "the window never showed"

shoot() { import -window "$window" -depth 8 "ppm:$work/shot.ppm" 2>/dev/null; }
# The centre of the accent-coloured "Continue with Google" button, while it shows.
accent() { shoot && python3 "$here/screenshot_check.py" "$work/shot.ppm" --centre-of ff4f00 2>/dev/null; }

button=
deadline=$((SECONDS + 30))
until button=$(accent); do
  [ "$SECONDS" -lt "$deadline" ] || fail "the window never showed the sign-in screen"
  kill -0 "$pid" 2>/dev/null || fail "tallowin ended before its sign-in screen showed"
  sleep 0.1
done
read -r bx by <<<"$button"
# The first frames come before the window takes input from the X server.
sleep 1

# The name field sits under the words that offer it.
read -r fx fy <<<"$(shoot && python3 "$here/road_look.py" find "$work/shot.ppm" "Or sign in with just a name")" ||
  fail "the sign-in screen does not offer a name"
xdotool mousemove --window "$window" "$fx" $((fy + 32)) click 1
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 40 "Ada"
xdotool key Return

deadline=$((SECONDS + 30))
while now=$(accent) && [ "$now" = "$button" ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the window stayed on the sign-in screen"
  sleep 0.2
done

# The welcome screen's "Start without an app" leads to the space's home.
start_at=
deadline=$((SECONDS + 30))
until start_at=$(shoot && python3 "$here/road_look.py" find "$work/shot.ppm" "Start without an app"); do
  [ "$SECONDS" -lt "$deadline" ] || fail "the welcome screen never offered to start without an app"
  sleep 0.2
done
read -r sx sy <<<"$start_at"
xdotool mousemove --window "$window" "$sx" "$sy" click 1
sleep 0.5
xdotool key ctrl+shift+n
sleep 0.5
xdotool type --delay 40 "Garden"
xdotool key Return

kept="$ZORV_ROOT/spaces/garden/space.json"
deadline=$((SECONDS + 30))
until [ -f "$kept" ]; do
  [ "$SECONDS" -lt "$deadline" ] || { shoot || true; fail "no space was made from the sheet"; }
  sleep 0.2
done
grep -q '"Garden"' "$kept" || fail "the new space's space.json does not hold its name"

quit_on_ctrl_q
echo "sign-in smoke test passed"
