#!/bin/bash
# Sharing a cloud space through the window's flows and sheets against the local cloud
# service program, on the desktop's own keyring and Trash: a real gnome-keyring on a
# private session bus (its items read back with secret-tool) and the Trash of a home of its
# own (read back with trash-list). Skipped (77) when the tools are missing.
#   sharing_desktop.sh <path of app_tests> <path of tallowin-devcloud>
set -u
tests="$1"
export ZORV_DEVCLOUD_PROGRAM="$2"
for tool in dbus-run-session gnome-keyring-daemon secret-tool trash-list; do
  command -v "$tool" >/dev/null || { echo "sharing desktop: $tool is missing"; exit 77; }
done
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/data" "$scratch/run"
chmod 700 "$scratch/run"

HOME="$scratch" XDG_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch/run" ZORV_SHARING_DESKTOP=1 \
  dbus-run-session -- bash -c '
    printf test | gnome-keyring-daemon --unlock --components=secrets >/dev/null || exit 1
    "$1" --gtest_filter=LiveCloud.TheWindowSharesASpaceThroughItsFlowsAndSheets
  ' sharing "$tests"
