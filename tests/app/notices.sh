#!/bin/bash
# Desktop notices against python3-dbusmock's notification daemon on a private session bus (once
# reading markup, once not), then with no session bus. Skipped (77) when the tools are missing.
set -u
tests="$1"
python="${2:-/usr/bin/python3}"
command -v dbus-run-session >/dev/null && command -v gdbus >/dev/null || { echo "notices: no dbus tools"; exit 77; }
"$python" -c "import dbusmock" 2>/dev/null || { echo "notices: python3-dbusmock is missing"; exit 77; }

# Each run: the daemon's parameters, then the test that talks to it.
run_with_daemon() {
  dbus-run-session -- bash -c '
    "$2" -m dbusmock --template notification_daemon -p "$3" >/dev/null 2>&1 &
    mock=$!
    for _ in $(seq 100); do
      gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner org.freedesktop.Notifications 2>/dev/null | grep -q true && break
      sleep 0.05
    done
    ZORV_NOTICES_TEST="$4" "$1" --gtest_filter="$5"
    status=$?
    kill "$mock"
    exit $status
  ' notices "$tests" "$python" "$1" "$2" "$3"
}
run_with_daemon '{}' server DesktopNotices.PostedNoticesAndTheirClicks || exit 1
run_with_daemon '{"capabilities": "body actions"}' plain DesktopNotices.AServerWithoutMarkupGetsTheBodyAsWritten || exit 1

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
DBUS_SESSION_BUS_ADDRESS="unix:path=$scratch/no-bus" ZORV_NOTICES_TEST=none \
  "$tests" --gtest_filter=DesktopNotices.WithoutABusNothingIsShownOrAllowed
