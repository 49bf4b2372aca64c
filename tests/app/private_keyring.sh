# private_keyring.sh: what the scripts that run the test program against a real
# gnome-keyring share. A script sources this file, which gives:
#   keyring_home NAME TOOL...
#                          ends the script as skipped (77) when dbus-run-session,
#                          gnome-keyring-daemon or a TOOL is missing (NAME says whose), and
#                          makes $scratch, a home of its own that is removed on exit
#   on_private_keyring COMMAND...
#                          runs COMMAND with HOME and the XDG data and runtime folders under
#                          $scratch, on a private session bus beside an unlocked
#                          gnome-keyring; fails without running it when the keyring does not
#                          start

keyring_home() {
  local name=$1 tool
  shift
  for tool in dbus-run-session gnome-keyring-daemon "$@"; do
    command -v "$tool" >/dev/null || { echo "$name: $tool is missing"; exit 77; }
  done
  scratch="$(mktemp -d)"
  trap 'rm -rf "$scratch"' EXIT
  mkdir -p "$scratch/data" "$scratch/run"
  chmod 700 "$scratch/run"
}

on_private_keyring() {
  HOME="$scratch" XDG_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch/run" \
    dbus-run-session -- bash -c '
      printf test | gnome-keyring-daemon --unlock --components=secrets >/dev/null || exit 1
      "$@"
    ' private-keyring "$@"
}
