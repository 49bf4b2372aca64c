#!/usr/bin/env bash
# The window tests' X server keeps every client that connects while another one leaves:
# a test's screenshots (import) come and go while the program under test is still making
# its connection. An X server that resets when its last client leaves drops the
# connections still being made at that moment, and the program then says it could open no
# display. Four clients connect and leave 250 times each, all at once; every connection
# must hold.
#   x_session_clients.sh
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
test_name="X session clients test"
source "$here/x_session.sh"

window_test ZORV_CLIENTS_DISPLAY xdotool -- "$@"

connect_and_leave() {
  local failed=0
  for _ in $(seq 250); do
    xdotool getdisplaygeometry >/dev/null 2>&1 || failed=$((failed + 1))
  done
  echo "$failed" >"$work/failed.$1"
}
for client in 1 2 3 4; do
  connect_and_leave "$client" &
done
wait
failed=$(cat "$work"/failed.* | awk '{ n += $1 } END { print n + 0 }')
[ "$failed" -eq 0 ] || fail "$failed of 1000 connections to the display failed"
echo "$test_name: 1000 connections held"
