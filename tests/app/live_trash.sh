#!/bin/bash
# The live state's removal of a space through the desktop's Trash (GIO), read back with
# trash-list, on a home of its own. Skipped (77) when trash-list is missing.
set -u
tests="$1"
command -v trash-list >/dev/null || { echo "trash: trash-list is missing"; exit 77; }
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/data"
HOME="$scratch" XDG_DATA_HOME="$scratch/data" ZORV_TRASH_TEST=1 \
  "$tests" --gtest_filter=LiveTrash.ARemovedSpaceLandsInTheTrash
