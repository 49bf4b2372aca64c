#!/usr/bin/env bash
# The installed desktop entry and icon, and tallowin: links opened by the desktop. The
# build is installed into a scratch prefix; desktop-file-validate checks the entry, the
# icon is there as SVG and at each bitmap size it claims. Under Xvfb on a private session
# bus, with the prefix as the desktop's data folder and the scheme's handler registered by
# update-desktop-database, `gio open tallowin://invitations` starts the entry's command,
# which hands the link to the running tallowin over the bus (seen with dbus-monitor) and
# ends, leaving the running one as it was.
#   desktop_entry.sh <build folder>
set -euo pipefail
build=$1
test_name="desktop entry test"
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/x_session.sh"

require_tools desktop-file-validate update-desktop-database gio dbus-monitor rsvg-convert \
  xvfb-run xauth dbus-run-session xdotool python3
make_work
fail_logs=("$work/install.log" "$work/first.log" "$work/monitor.log" "$work/gio.log")

if [ -z "${ZORV_DESKTOP_DISPLAY:-}" ]; then
  prefix=$work/prefix
  cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "the build did not install"
  entry=$prefix/share/applications/app.tallowin.Tallowin.desktop
  [ -f "$entry" ] || fail "no desktop entry was installed"
  desktop-file-validate "$entry" >"$work/validate.log" 2>&1 || { cat "$work/validate.log" >&2; fail "the desktop entry is not valid"; }
  icons=$prefix/share/icons/hicolor
  [ -f "$icons/scalable/apps/app.tallowin.Tallowin.svg" ] || fail "the scalable icon was not installed"
  for size in 16 24 32 48 64 128 256 512; do
    png=$icons/${size}x${size}/apps/app.tallowin.Tallowin.png
    [ -f "$png" ] || fail "no ${size}x${size} icon was installed"
    measured=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); assert d[:8]==b"\x89PNG\r\n\x1a\n"; print("%dx%d" % struct.unpack(">II", d[16:24]))' "$png") ||
      fail "the ${size}x${size} icon is not a PNG"
    [ "$measured" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $measured"
  done
  update-desktop-database "$prefix/share/applications" || fail "update-desktop-database refused the entry"
  grep -q "^x-scheme-handler/tallowin=app.tallowin.Tallowin.desktop" "$prefix/share/applications/mimeinfo.cache" ||
    fail "the entry was not registered as the handler of tallowin: links"
  # The second part runs on a display and a bus of its own, over the same scratch folder.
  trap - EXIT
  export ZORV_DESKTOP_PREFIX=$prefix ZORV_DESKTOP_WORK=$work
  status=0
  env ZORV_DESKTOP_DISPLAY=1 xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1600x1000x24 -nolisten tcp -noreset" \
    dbus-run-session -- bash "$0" "$@" || status=$?
  rm -rf "$work"
  exit "$status"
fi

rm -rf "$work"
work=$ZORV_DESKTOP_WORK
prefix=$ZORV_DESKTOP_PREFIX
fail_logs=("$work/first.log" "$work/monitor.log" "$work/gio.log")
export PATH=$prefix/bin:$PATH XDG_DATA_HOME=$prefix/share XDG_DATA_DIRS=$prefix/share:/usr/share
export ZORV_ROOT=$work/root GTK_A11Y=none
command -v tallowin | grep -q "^$prefix/bin/" || fail "the installed tallowin is not the one on the search path"

tallowin >"$work/first.log" 2>&1 &
pid=$!
wait_for_window

dbus-monitor --session "type='method_call',interface='org.gtk.Application',member='Open'" >"$work/monitor.log" 2>&1 &
monitor=$!
trap 'kill "$monitor" 2>/dev/null || true; end_work' EXIT
# A monitor gives up its own name on the bus once it hears what it asked for.
wait_for_line "member=NameLost" "$work/monitor.log" "the bus monitor"
timeout 20 gio open tallowin://invitations >"$work/gio.log" 2>&1 || fail "gio could not open a tallowin: link"
# gio starts the entry's command and returns; that command hands the link over and ends.
wait_for_line "tallowin://invitations" "$work/monitor.log" "the link over the bus to the running tallowin"
handing_over() { pgrep -f "^tallowin tallowin://invitations" >/dev/null || pgrep -f "$prefix/bin/tallowin tallowin://invitations" >/dev/null; }
not_handing_over() { ! handing_over; }
wait_until "the end of the command started by gio, its link handed over" not_handing_over
kill -0 "$pid" 2>/dev/null || fail "the running tallowin ended when the link was opened"
[ "$(xdotool search --onlyvisible --name '^tallowin$' | wc -l)" -eq 1 ] || fail "opening the link showed a second window"

quit_on_ctrl_q
echo "desktop entry test passed"
