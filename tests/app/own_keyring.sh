#!/usr/bin/env bash
# Runs a program beside an unlocked gnome-keyring of its own on the session bus this is
# started on (dbus-run-session gives each person of a test one), and ends the keyring when
# the program ends, with the program's status.
#   own_keyring.sh PROGRAM [ARGS...]
printf test | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
keyring=$!
for _ in $(seq 100); do
  busctl --user status org.freedesktop.secrets >/dev/null 2>&1 && break
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
    string:org.freedesktop.secrets 2>/dev/null | grep -q true && break
  sleep 0.05
done
status=0
"$@" || status=$?
kill "$keyring" 2>/dev/null
wait "$keyring" 2>/dev/null
exit "$status"
