#!/usr/bin/env bash
# `bash scripts/run` twice on one data root, in the real window under Xvfb: the first start
# opens on the sign-in screen and signs in by name against the local cloud service that
# scripts/run starts; the second start finds the sign-in in the keyring (kept under the
# cloud address with its port) and goes straight to the spaces. scripts/run is the real one,
# in a scratch tree whose setup and build steps do nothing and whose built programs are the
# ones under test.
# Then a start while the first one still runs leaves the local cloud and its port alone, and
# a start whose kept port another program holds takes another port, whose address asks to
# sign in again.
#   run_twice.sh <path of tallowin> <path of tallowin-devcloud>
set -euo pipefail
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
cloud_program=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

test_name="run twice test"
source "$here/x_session.sh"

window_test ZORV_RUN_TWICE_DISPLAY --bus xdotool import python3 gnome-keyring-daemon tesseract setsid -- "$@"
shots_name=run-twice
source "$here/road_steps.sh"
fail_logs=("$work/out" "$work/root/logs/zorv.log")
unlock_keyring
unset ZORV_CLOUD

tree=$work/tree
mkdir -p "$tree/scripts" "$tree/build/default/src/app" "$tree/build/default/src/devcloud" "$work/stubs"
ln -s "$here/../../scripts/run" "$tree/scripts/run"
printf '#!/bin/sh\n' >"$tree/scripts/setup"
printf '#!/bin/sh\n' >"$work/stubs/cmake"
chmod +x "$work/stubs/cmake"
ln -s "$program" "$tree/build/default/src/app/tallowin"
ln -s "$cloud_program" "$tree/build/default/src/devcloud/tallowin-devcloud"
export PATH=$work/stubs:$PATH ZORV_ROOT=$work/root

# scripts/run and what it starts, in a process group of their own, ended with the test.
holder=
trap '[ -n "$pid" ] && kill -- -"$pid" 2>/dev/null; pid=; [ -n "$holder" ] && kill "$holder" 2>/dev/null; end_work' EXIT
# start_tallowin runs scripts/run alone (no program after it).
launch=(setsid bash "$tree/scripts/run")
program=
run() { start_tallowin; }
# The home of the first space, as the window shows it once it shows the spaces.
space_home() { shows "Nothing here yet" "${app_area[@]}"; }

begin_step "first start"
run
sign_in_by_name Ada
wait_until "the offer to start without an app" shows "Start without an app"
click_on "Start without an app"
wait_until "the space" space_home
quit_on_ctrl_q

begin_step "second start"
run
wait_until "the spaces or the sign-in screen" eval 'space_home || shows "Sign in to tallowin" "${sign_in_card[@]}"'
keep_shot second-start
shows "Sign in to tallowin" "${sign_in_card[@]}" && fail_step "the second start asked to sign in again"
space_home || fail_step "the second start does not show the spaces"

state=$ZORV_ROOT-devcloud
kept=$(cat "$state/port")
read -r outgoing _ </proc/sys/net/ipv4/ip_local_port_range
[ "$kept" -lt "$outgoing" ] || fail_step "the local cloud's port $kept lies in the range of outgoing connections"
begin_step "a start while the root is in use"
clouds() { pgrep -f -- "--state $state " | wc -l; }
[ "$(clouds)" -eq 1 ] || fail_step "$(clouds) local clouds run for one root"
again=$work/again.out
setsid bash "$tree/scripts/run" >"$again" 2>&1 &
second=$!
second_ended() {
  [ "$(clouds)" -le 1 ] || fail_step "the start on a root in use started another local cloud"
  ! kill -0 "$second" 2>/dev/null
}
wait_until "the end of the start on a root in use" second_ended
cat "$again" >>"$work/out"
[ "$(cat "$state/port")" = "$kept" ] || fail_step "the start on a root in use moved the local cloud to port $(cat "$state/port")"
grep -q "is taken" "$again" && fail_step "the start on a root in use said the port is taken"
space_home || fail_step "the running tallowin lost its spaces"
quit_on_ctrl_q

begin_step "a kept port that another program holds"
python3 -c 'import socket, sys, time
s = socket.socket()
s.bind(("127.0.0.1", int(sys.argv[1])))
s.listen()
open(sys.argv[2], "w").close()
time.sleep(600)' "$kept" "$work/held" &
# (The holder keeps the port until it is killed below.)
holder=$!
pid= wait_until "the hold on the port" test -e "$work/held"
run
wait_until "the spaces or the sign-in screen" eval 'space_home || shows "Sign in to tallowin" "${sign_in_card[@]}"'
keep_shot moved-port
moved=$(cat "$state/port")
[ "$moved" != "$kept" ] || fail_step "the local cloud kept a port that another program holds"
[ "$moved" -lt "$outgoing" ] || fail_step "the local cloud's new port $moved lies in the range of outgoing connections"
shows "Sign in to tallowin" "${sign_in_card[@]}" || fail_step "a new port of the local cloud kept the sign-in of the old address"
quit_on_ctrl_q
kill "$holder" 2>/dev/null || true
holder=
echo "run twice test passed"
