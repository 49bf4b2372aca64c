#!/usr/bin/env bash
# The window's menu bar under a right-to-left language of the desktop (Arabic, over a
# generated German locale, as GTK takes its direction from its Arabic translations): the
# program's words are English, so the bar stays left to right, File left of Edit, read off
# the accessibility bus with pyatspi.
#   menu_direction.sh <tallowin> <tallowin-devcloud> <python3>
set -euo pipefail
program=$1
cloud_program=$2
python=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

test_name="menu direction test"
source "$here/x_session.sh"

require_tools xvfb-run xauth dbus-run-session gnome-keyring-daemon
require_atspi "$python"
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "$test_name skipped: the de_DE.UTF-8 locale is not generated"
  exit 77
fi
on_display ZORV_MENU_DIRECTION_DISPLAY --bus "$@"
make_work
start_desktop

LANG=de_DE.UTF-8 LANGUAGE=ar "$program" >"$work/out" 2>&1 &
pid=$!
"$python" "$here/accessibility.py" menu-order File Edit || fail "the menu bar is not left to right"
echo "menu direction test passed"
