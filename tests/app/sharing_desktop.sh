#!/bin/bash
# Sharing a cloud space through the window's flows and sheets against the local cloud
# service program, on the desktop's own keyring and Trash: a real gnome-keyring on a
# private session bus (its items read back with secret-tool) and the Trash of a home of its
# own (read back with trash-list). Skipped (77) when the tools are missing.
#   sharing_desktop.sh <path of app_tests> <path of tallowin-devcloud>
set -u
tests="$1"
export ZORV_DEVCLOUD_PROGRAM="$2"
source "$(dirname "${BASH_SOURCE[0]}")/private_keyring.sh"
keyring_home "sharing desktop" secret-tool trash-list

ZORV_SHARING_DESKTOP=1 on_private_keyring "$tests" --gtest_filter=LiveCloud.TheWindowSharesASpaceThroughItsFlowsAndSheets
