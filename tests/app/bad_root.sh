#!/usr/bin/env bash
# tallowin started on a data root that can't be a folder: a file, a link to nothing, a
# folder below a file. Each start ends with a failing status and one line naming the data
# folder as the problem, says nothing about a log it could not write, and leaves the root
# as it was (the link still leads nowhere, the file keeps its bytes).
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
[ ! -e "$work/nowhere" ] || fail "the link's target was made"
echo "bad root test passed"
