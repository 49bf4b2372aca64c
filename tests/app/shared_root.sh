#!/usr/bin/env bash
# Two tallowin programs on one data root. Each runs on a session bus of its own, so GTK's
# single instance cannot hand the second start to the first (as it does on one desktop
# session): the root's lock must stop it. The second must say that the root is in use and
# end with a failing status, and write nothing into the root it does not hold (not even
# its log); the first runs on and quits cleanly.
#   shared_root.sh <path of tallowin>
set -euo pipefail
program=$1
test_name="shared root test"
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"

# Each program gets a session bus of its own below, so none around the test.
window_test ZORV_SMOKE_DISPLAY dbus-run-session stat -- "$@"
root=$work/root
# Each program's output under its own heading.
fail() {
  echo "shared root test: $*" >&2
  for run in first second; do
    echo "--- the $run tallowin's output:" >&2
    cat "$work/$run.log" >&2 2>/dev/null || true
  done
  exit 1
}

export ZORV_ROOT=$root GTK_A11Y=none
dbus-run-session -- "$program" >"$work/first.log" 2>&1 &
pid=$!

# The first holds the root once the kernel lists a lock on zorv.lock by dbus-run-session's
# child. Taking the lock here to find out could make the first start fail. The kernel lists
# every flock of the machine, and a lock of another test's file on another device may carry
# the same inode number: only a holder whose parent is the first's dbus-run-session counts.
holders() {
  [ -e "$root/zorv.lock" ] || return 0
  awk -v inode=":$(stat -c %i "$root/zorv.lock")\$" '$2 == "FLOCK" && $6 ~ inode { print $5 }' /proc/locks
}
first=
held() {
  local p
  for p in $(holders); do
    if [ "$(awk '$1 == "PPid:" { print $2 }' "/proc/$p/status" 2>/dev/null)" = "$pid" ]; then
      first=$p
      return 0
    fi
  done
  return 1
}
still_held() { holders | grep -qxF "$first"; }
wait_until "the first tallowin's hold on its data root" held
# The first opens its spaces behind the lock; a first start ends by keeping its settings.
wait_until "the first tallowin's settings" test -e "$root/settings.json"
# Once its first frame is drawn, the first tallowin writes the shown space's support files on
# its pool; the root is listed after them, so that only the second one could change it.
wait_until "the first tallowin's support files" test -e "$root/spaces/home/apps/default-layout/.zorv/pages.d.ts"
listing() { (cd "$root" && find . -mindepth 1 -not -name '*-journal' -not -name '*-wal' -not -name '*-shm' | sort | tr '\n' ' '); }
before=$(listing)

status=0
timeout 30 dbus-run-session -- "$program" >"$work/second.log" 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "the second tallowin on the same root ended with status 0"
[ "$status" -ne 124 ] || fail "the second tallowin on the same root did not end"
said="tallowin could not open its window: Another tallowin is already using the data folder $root; quit it first, or start this one with ZORV_ROOT set to another folder."
grep -qxF "zorv: $said" "$work/second.log" || fail "the second tallowin did not say that the root is in use"

[ "$(listing)" = "$before" ] ||
  fail "the second tallowin wrote into the root it does not hold: $(listing)"
! grep -q "was not written" "$work/second.log" || fail "the second tallowin tried to write a log into the root"

still_held || fail "the first tallowin let its data root go when the second started"
kill -TERM "$first"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "the first tallowin quit with status $status"
echo "shared root test passed"
