#!/usr/bin/env bash
# A disk that is full before the program starts, in the real window under Xvfb: the data
# root lies on a small tmpfs of its own (in a mount namespace of the test's own). Signed in
# by name and past the welcome with room on the disk, the disk is filled and tallowin
# started again: the window opens and its space's home says the disk is full, with "Try
# again"; once room is made that button opens the space, whose file is whole. A new data
# root on the full disk opens the window too (on its sign-in screen).
#   full_disk.sh <path of tallowin> <path of tallowin-devcloud>
set -euo pipefail
program=$1
cloud_program=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

test_name="full disk test"
source "$here/x_session.sh"

require_tools xvfb-run xauth dbus-run-session xdotool import python3 gnome-keyring-daemon tesseract unshare sqlite3
if [ -z "${ZORV_FULL_DISK_MOUNTS:-}" ]; then
  if ! unshare -m true 2>/dev/null; then
    echo "$test_name skipped: no mount namespace can be made here"
    exit 77
  fi
  exec env ZORV_FULL_DISK_MOUNTS=1 unshare -m --fork bash "$0" "$@"
fi
on_display ZORV_FULL_DISK_DISPLAY --bus "$@"
make_work
shots_name=full-disk
source "$here/road_steps.sh"
disk=$work/disk
mkdir -p "$disk"
if ! mount -t tmpfs -o size=4m tmpfs "$disk" 2>/dev/null; then
  echo "$test_name skipped: a small disk can't be mounted here"
  exit 77
fi
trap 'umount -l "$disk" 2>/dev/null || true; end_work' EXIT
fail_logs=("$work/cloud.log" "$work/out")
unlock_keyring
start_cloud
export ZORV_ROOT=$disk/root

begin_step "sign in with room on the disk"
start_tallowin
sign_in_by_name Ada
click_on "Start without an app"
wait_until "the space's home" shows "Nothing here yet"
quit_on_ctrl_q

begin_step "start on a full disk"
dd if=/dev/zero of="$disk/filler" bs=4k 2>/dev/null || true
[ "$(df --output=avail "$disk" | tail -1 | tr -d ' ')" = 0 ] || fail_step "the disk still has room"
start_tallowin
wait_until "the full disk's sentence" shows "is full; make room on it and try again"
shows "The disk that holds" || fail_step "the sentence does not name the disk"
shows "Try again" || fail_step "no Try again beside the sentence"
keep_shot full

begin_step "try again with room made"
rm "$disk/filler"
click_on "Try again" --last  # the sentence ends in "try again." too
wait_until "the space's home" shows "Nothing here yet"
keep_shot opened
quit_on_ctrl_q
[ "$(sqlite3 "$ZORV_ROOT/spaces/home/space.sqlite" 'PRAGMA integrity_check')" = ok ] || fail_step "the space's file is not whole"
python3 -c 'import json, sys; json.load(open(sys.argv[1]))' "$ZORV_ROOT/settings.json" || fail_step "the settings are not whole"

begin_step "a new data root on a full disk"
dd if=/dev/zero of="$disk/filler" bs=4k 2>/dev/null || true
export ZORV_ROOT=$disk/new-root
start_tallowin
wait_until "the sign-in screen" shows "Sign in to tallowin" "${sign_in_card[@]}"
quit_on_ctrl_q
echo "full disk test passed"
