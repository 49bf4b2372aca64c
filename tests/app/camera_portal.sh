#!/bin/bash
# The camera through a mock of the desktop's camera portal (python3-dbusmock) on a private
# session bus: once answering yes to AccessCamera, once no. Skipped (77) when the tools are
# missing.
set -u
tests="$1"
python="${2:-/usr/bin/python3}"
command -v dbus-run-session >/dev/null && command -v gdbus >/dev/null || { echo "camera portal: no dbus tools"; exit 77; }
"$python" -c "import dbusmock" 2>/dev/null || { echo "camera portal: python3-dbusmock is missing"; exit 77; }

for answer in 0 1; do
  dbus-run-session -- bash -c '
    "$2" -m dbusmock org.freedesktop.portal.Desktop /org/freedesktop/portal/desktop org.freedesktop.portal.Camera \
      >/dev/null 2>&1 &
    mock=$!
    for _ in $(seq 100); do
      gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner org.freedesktop.portal.Desktop 2>/dev/null | grep -q true && break
      sleep 0.05
    done
    mock_call() {
      gdbus call --session --dest org.freedesktop.portal.Desktop --object-path /org/freedesktop/portal/desktop \
        --method "$@" >/dev/null
    }
    mock_call org.freedesktop.DBus.Mock.AddProperty org.freedesktop.portal.Camera IsCameraPresent "<true>"
    # The answer comes a little later as the Response of a request object, as the portal
    # sends it once the person has chosen.
    mock_call org.freedesktop.DBus.Mock.AddMethod org.freedesktop.portal.Camera AccessCamera "a{sv}" "o" "
from gi.repository import GLib
path = \"/org/freedesktop/portal/desktop/request/test/\" + args[0][\"handle_token\"]
self.AddObject(path, \"org.freedesktop.portal.Request\", {}, [])
GLib.timeout_add(50, lambda path=path: objects[path].EmitSignal(\"org.freedesktop.portal.Request\", \"Response\", \"ua{sv}\", [dbus.UInt32($3), dbus.Dictionary({}, signature=\"sv\")]) and False)
ret = dbus.ObjectPath(path)"
    mock_call org.freedesktop.DBus.Mock.AddMethod org.freedesktop.portal.Camera OpenPipeWireRemote "a{sv}" "h" \
      "ret = dbus.types.UnixFd(open(\"/dev/null\"))"
    ZORV_PORTAL_ANSWER=$3 "$1" --gtest_filter=CameraPortal.AsksThePortalForTheCamera
    status=$?
    kill "$mock"
    exit $status
  ' portal "$tests" "$python" "$answer" || exit 1
done
