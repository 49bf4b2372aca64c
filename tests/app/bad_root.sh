#!/usr/bin/env bash
# tallowin started on a data root that can't be a folder: a file, a link to nothing, a
# folder below a file. Each start ends with a failing status and one line naming the data
# folder as the problem, says nothing about a log it could not write, and leaves the root
# as it was (the link still leads nowhere, the file keeps its bytes). And on a root whose
# folder of spaces is a file, which the live state finds as it opens beside the window's
# making: the start ends the same way, having shown no window.
#   bad_root.sh <path of tallowin>
set -euo pipefail
program=$1
test_name="bad root test"
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"

window_test ZORV_BAD_ROOT_DISPLAY --bus -- "$@"
fail_logs=("$work/out.log")
export GTK_A11Y=none

printf 'x' >"$work/file"
ln -s "$work/nowhere" "$work/dangling"
other="start tallowin with ZORV_ROOT set to another folder."
check() {
  local root=$1 said=$2 status=0
  timeout 30 env ZORV_ROOT="$root" "$program" >"$work/out.log" 2>&1 || status=$?
  [ "$status" -ne 0 ] || fail "a start on $root ended with status 0"
  [ "$status" -ne 124 ] || fail "a start on $root did not end"
  grep -qxF "zorv: tallowin could not open its window: $said" "$work/out.log" ||
    fail "a start on $root did not say: $said"
  ! grep -q "was not written" "$work/out.log" || fail "a start on $root spoke of its log"
}
check "$work/file" "The data folder $work/file is a file, not a folder; move it away, or $other"
check "$work/dangling" "The data folder $work/dangling is a link to $work/nowhere, which doesn't exist; make that folder, or $other"
check "$work/file/root" "The data folder $work/file/root can't be made, because $work/file is not a folder; $other"
[ "$(cat "$work/file")" = x ] || fail "the file that stood as the root changed"

mkdir "$work/inside"
printf 'x' >"$work/inside/spaces"
timeout 30 env ZORV_ROOT="$work/inside" "$program" >"$work/out.log" 2>&1 &
pid=$!
seen=0
while kill -0 "$pid" 2>/dev/null; do
  [ "$(windows_shown)" -eq 0 ] || seen=1
  sleep 0.01
done
status=0
wait "$pid" || status=$?
pid=
[ "$status" -ne 0 ] || fail "a start on a root whose spaces are a file ended with status 0"
[ "$status" -ne 124 ] || fail "a start on a root whose spaces are a file did not end"
[ "$seen" -eq 0 ] || fail "a start on a root whose spaces are a file showed a window"
grep -qxF "zorv: tallowin could not open its window: create $work/inside/spaces: Not a directory" "$work/out.log" ||
  fail "a start on a root whose spaces are a file did not say why"
[ "$(cat "$work/inside/spaces")" = x ] || fail "the file that stood as the spaces changed"
[ ! -e "$work/nowhere" ] || fail "the link's target was made"
echo "bad root test passed"
