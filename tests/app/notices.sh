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
    # A slow daemon answers what it can show only once the test has made the gate file.
    if [ "$4" = slow ]; then "$2" "$ZORV_NOTICES_SLOW" "$ZORV_NOTICES_GATE" || exit 1; fi
    ZORV_NOTICES_TEST="$4" "$1" --gtest_filter="$5"
    status=$?
    kill "$mock"
    exit $status
  ' notices "$tests" "$python" "$1" "$2" "$3"
}
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export ZORV_NOTICES_GATE="$scratch/gate" ZORV_NOTICES_SLOW="$scratch/slow.py"
cat >"$ZORV_NOTICES_SLOW" <<'PY'
import sys
import dbus
code = "import os, time\nwhile not os.path.exists(%r): time.sleep(0.01)\nret = ['body', 'actions']" % sys.argv[1]
daemon = dbus.SessionBus().get_object("org.freedesktop.Notifications", "/org/freedesktop/Notifications")
daemon.AddMethod("org.freedesktop.Notifications", "GetCapabilities", "", "as", code, dbus_interface="org.freedesktop.DBus.Mock")
PY
run_with_daemon '{}' slow DesktopNotices.ASlowServerHoldsNothing || exit 1
run_with_daemon '{}' server DesktopNotices.PostedNoticesAndTheirClicks || exit 1
run_with_daemon '{"capabilities": "body actions"}' plain DesktopNotices.AServerWithoutMarkupGetsTheBodyAsWritten || exit 1

DBUS_SESSION_BUS_ADDRESS="unix:path=$scratch/no-bus" ZORV_NOTICES_TEST=none \
  "$tests" --gtest_filter=DesktopNotices.WithoutABusNothingIsShownOrAllowed
