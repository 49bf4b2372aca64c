#!/usr/bin/env bash
# The main road in the real window under Xvfb, as a person takes it: tallowin on a fresh
# data root beside the local cloud service program (started as scripts/run starts it), with
# the scripted stand-in of the coding agent on the search path under the real program's name.
# Each step says its name when it fails and leaves its screenshot beside the test's output.
#   road.sh <path of tallowin> <path of tallowin-devcloud> <folder of the unpacked npm packages>
set -euo pipefail
program=$1
cloud_program=$2
npm=$(cd "$3" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
fixtures=$(cd "$here/../fixtures" && pwd)

test_name="road test"
source "$here/x_session.sh"

require_tools xvfb-run xauth dbus-run-session xdotool import python3 gnome-keyring-daemon sqlite3 xclip node
on_display ZORV_ROAD_DISPLAY --bus "$@"
make_work
shots=${TMPDIR:-/tmp}/tallowin-road
rm -rf "$shots"
mkdir -p "$shots"
failed_shot=$shots/failed.ppm
fail_logs=("$work/cloud.log" "$work/out" "$work/root/logs/zorv.log")
cloud_pid=
trap '[ -n "$cloud_pid" ] && kill "$cloud_pid" 2>/dev/null; end_work' EXIT
unlock_keyring
# The interpreter itself first on the search path, for this script and the scripted agent: a
# version manager's shim in front of python3 costs seconds a call on a busy machine.
mkdir -p "$work/bin"
ln -s "$(python3 -c 'import sys; print(sys.executable)')" "$work/bin/python3"
export PATH=$work/bin:$PATH
step="set up"
# Where things stand in the window (1440 x 900): the sign-in card, the welcome's title and
# composer, the app area, the transcript's column and the sidebar's list of apps. Reading
# only these parts keeps each look at the screen short.
sign_in_card=(--in 440 280 560 360)
welcome_title=(--in 200 100 1040 150)
welcome_composer=(--in 240 280 960 180)
app_area=(--in 300 80 1140 820)
transcript=(--in 560 80 880 720)
apps_list=(--in 0 180 300 240)
# Each step's time, said at the end (and kept beside the screenshots).
road_start=$(date +%s.%N)
step_start=$road_start
times=()
begin_step() {
  local now
  now=$(date +%s.%N)
  times+=("$(awk -v s="$step" -v a="$step_start" -v b="$now" 'BEGIN { printf "%-24s %6.1f s", s, b - a }')")
  step=$1
  step_start=$now
}
fail_step() {
  cp -r "$work/root/logs" "$shots/logs" 2>/dev/null || true
  cp "$work"/agent.* "$shots/" 2>/dev/null || true
  cp "$work"/mcp/*.json "$work"/mcp/copied.txt "$shots/" 2>/dev/null || true
  cp -r "$work/root" "$shots/root" 2>/dev/null || true
  fail "step '$step': $*"
}

# --- the local cloud service, as scripts/run starts it ---------------------------------------
"$cloud_program" --state "$work/cloud" --port-file "$work/port" >"$work/cloud.log" 2>&1 &
cloud_pid=$!
for _ in $(seq 100); do
  [ -s "$work/port" ] && break
  kill -0 "$cloud_pid" 2>/dev/null || fail "tallowin-devcloud did not start"
  sleep 0.1
done
[ -s "$work/port" ] || fail "tallowin-devcloud did not say its port"

# --- the scripted agent: its first turn writes the app with a type error, the next mends it --
ln -s "$fixtures/agent/fake_claude.py" "$work/bin/claude"
python3 - "$fixtures/road/todo" "$work/agent-writes.json" <<'EOF'
import json, pathlib, sys
folder, out = pathlib.Path(sys.argv[1]), sys.argv[2]
files = {f"todo/{name}": (folder / name).read_text() for name in ("app.json", "schema.ts", "app.tsx")}
broken = dict(files)
broken["todo/app.tsx"] = files["todo/app.tsx"].replace(
    'const [draft, setDraft] = useState("");', 'const [draft, setDraft] = useState("");\n  const left: number = "none";')
assert broken["todo/app.tsx"] != files["todo/app.tsx"]
json.dump([broken, files], open(out, "w"))
EOF
export FAKE_WRITE=$work/agent-writes.json FAKE_LOG=$work/agent SHELL=/bin/sh
export ZORV_ROOT=$work/root GTK_A11Y=none ZORV_CLOUD="http://127.0.0.1:$(cat "$work/port")"

start_tallowin() {
  "$program" >>"$work/out" 2>&1 &
  pid=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --name '^tallowin$' | head -1) || true
  [ -n "$window" ] || fail_step "the window never showed"
}
shoot() { import -window "$window" -depth 8 "ppm:$work/shot.ppm" 2>/dev/null; }
keep_shot() { shoot && cp "$work/shot.ppm" "$shots/$1.ppm"; }
# Prints "x y" of the centre of the pixels of a colour in the window (optionally only those
# inside a box "x y w h"), or fails.
centre_of() {
  shoot || return 1
  python3 "$here/screenshot_check.py" "$work/shot.ppm" --centre-of "$@" 2>/dev/null
}
# Waits until CHECK (a command) succeeds, 60 s at most, then keeps a screenshot as NAME.
wait_until() {
  local what=$1 deadline=$((SECONDS + 60))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail_step "$what never came"
    kill -0 "$pid" 2>/dev/null || fail_step "tallowin ended while waiting for $what"
    sleep 0.2
  done
}

# The centre "x y" of words on the window, read by tesseract (road_look.py), or fails.
place_of() { shoot && python3 "$here/road_look.py" find "$work/shot.ppm" "$@" 2>/dev/null; }
shows() { place_of "$@" >/dev/null; }
click_on() {
  local at
  at=$(place_of "$@") || fail_step "no '$*' to click on"
  read -r cx cy <<<"$at"
  xdotool mousemove --window "$window" "$cx" "$cy" click 1
  sleep 0.3
}
space_file() { echo "$ZORV_ROOT/spaces/$1/space.sqlite"; }

# --- 1. a fresh data root opens on the sign-in screen; sign in by name; welcome shows -------
begin_step "sign in"
start_tallowin
wait_until "the sign-in screen" shows "Sign in to tallowin" "${sign_in_card[@]}"
keep_shot 1-sign-in
read -r fx fy <<<"$(place_of "Or sign in with just a name" "${sign_in_card[@]}")"
xdotool mousemove --window "$window" "$fx" $((fy + 32)) click 1
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 30 "Ada"
xdotool key Return
wait_until "the welcome screen" shows "What should tallowin become first" "${welcome_title[@]}"
keep_shot 1-welcome

# --- 2. a wish in the welcome composer becomes an app, through one mended type error --------
begin_step "ask for an app"
wait_until "the agent" shows "Claude Code" "${welcome_composer[@]}"
click_on "Describe the app" "${welcome_composer[@]}"
xdotool type --delay 20 "a to-do list with a due date"
xdotool key Return
wait_until "the mended turn" shows "Fixed a problem" "${transcript[@]}"
wait_until "the app's card" shows "To do" --last "${transcript[@]}"
keep_shot 2-card
read -r _ card_y <<<"$(place_of "To do" --last "${transcript[@]}")"
open_button=$(python3 "$here/road_look.py" colour "$work/shot.ppm" ff4f00 --in 0 $((card_y - 20)) 1440 40) ||
  fail_step "the card has no Open button"
read -r ox oy <<<"$open_button"
xdotool mousemove --window "$window" "$ox" "$oy" click 1
wait_until "the app in the app area" shows "Things to get done" "${app_area[@]}"
keep_shot 2-app

# --- 3. three items typed into the app, one ticked: the rows are in the space's file --------
begin_step "use the app"
click_on "What needs doing" "${app_area[@]}"
keep_shot 3-clicked
for item in "Buy milk" "Call the plumber" "Water the plants"; do
  xdotool type --delay 20 "$item"
  keep_shot "3-typed-${item%% *}"
  xdotool key Return
  sleep 0.5
done
wait_until "the third item" shows "Water the plants" "${app_area[@]}"
click_on "Call the plumber" "${app_area[@]}"
# The rows, read by the sqlite3 program from the space's file while tallowin runs.
db=$ZORV_ROOT/spaces/home/space.sqlite
catalog() {
  sqlite3 -readonly "$db" "SELECT json_extract(t.value, '$1') FROM _zorv_catalogs, json_each(catalog, '\$.tables') AS t
    WHERE json_extract(t.value, '\$.name') = 'todos' ORDER BY commit_id DESC LIMIT 1"
}
column() {
  sqlite3 -readonly "$db" "SELECT json_extract(c.value, '\$.physical') FROM _zorv_catalogs, json_each(catalog, '\$.tables') AS t,
    json_each(t.value, '\$.columns') AS c WHERE json_extract(t.value, '\$.name') = 'todos' AND json_extract(c.value, '\$.name') = '$1'
    ORDER BY commit_id DESC LIMIT 1"
}
rows_now() {
  local table title done
  table=$(catalog '$.physical') && title=$(column title) && done=$(column done) && [ -n "$table" ] || return 1
  sqlite3 -readonly -separator ' = ' "$db" "SELECT $title, $done FROM $table ORDER BY id"
}
expected_rows=$'Buy milk = 0\nCall the plumber = 1\nWater the plants = 0'
ticked() { [ "$(rows_now 2>/dev/null)" = "$expected_rows" ]; }
wait_until "three rows with the second ticked in the space's file" ticked
keep_shot 3-rows

# --- 5. an outside agent over MCP: allowed on the MCP page with the setup it copies, its
# change asked for in the window and allowed there, refused once its access is taken back --
begin_step "an outside MCP client"
mcp=$work/mcp
mkdir -p "$mcp/node_modules/@modelcontextprotocol"
for package in "@modelcontextprotocol/sdk@1.32.2" ajv@8.20.0 ajv-formats@3.0.1 content-type@1.0.5 cross-spawn@7.1.2 \
  eventsource-parser@3.1.1 fast-deep-equal@3.1.3 fast-uri@3.1.9 isexe@2.0.0 json-schema-traverse@1.0.0 path-key@3.1.1 \
  pkce-challenge@5.0.2 shebang-command@2.0.0 shebang-regex@3.0.0 which@2.0.2 zod-to-json-schema@3.25.2 zod@3.25.76; do
  name=${package%@*}
  unpacked=${name/\//__}@${package##*@}
  [ -d "$npm/$unpacked" ] || fail_step "the pinned MCP client is not unpacked ($npm/$unpacked)"
  ln -s "$npm/$unpacked" "$mcp/node_modules/$name"
done
cp "$here/settings/approval_client.mjs" "$mcp/"
# Where Settings' list of pages, the MCP page and a sheet over it stand in the window.
settings_pages=(--in 300 40 260 400)
mcp_page=(--in 540 0 900 900)
sheet=(--in 420 250 600 450)
xdotool key ctrl+comma
wait_until "Settings" shows "General" "${settings_pages[@]}"
click_on "MCP" "${settings_pages[@]}"
wait_until "the MCP page" shows "Allow a client" "${mcp_page[@]}"
# The name field and its button sit in the row under the section's title.
read -r _ allow_y <<<"$(place_of "Allow a client" --last "${mcp_page[@]}")"
click_on "Claude Code, Claude Desktop" --in 480 $((allow_y + 20)) 960 80
xdotool type --delay 20 "laptop"
xdotool key Return
wait_until "the setup to copy" shows "Connect laptop" "${mcp_page[@]}"
click_on "Copy" "${mcp_page[@]}"
xclip -o -selection clipboard >"$mcp/copied.txt" 2>/dev/null || fail_step "nothing was copied"
grep -q -- "--header" "$mcp/copied.txt" || fail_step "the copied setup holds no header: $(cat "$mcp/copied.txt")"
# The client's card is at the end of the page: scrolled there at once, then further while
# it does not show yet.
xdotool mousemove --window "$window" 900 600 click --repeat 15 --delay 10 5
client_card() { shows "Asks me first" "${mcp_page[@]}" || { xdotool click --repeat 5 --delay 10 5; false; }; }
wait_until "the client's card" client_card
click_on "Read and change" --last "${mcp_page[@]}"
keep_shot 5-mcp
call_tool() {
  (cd "$mcp" && node --preserve-symlinks --preserve-symlinks-main approval_client.mjs copied.txt home__insert_row \
    '{"app":"todo","table":"todos","values":{"title":"Book the dentist","due":"2027-01-15","done":false},"intent":"Add a reminder"}')
}
call_tool >"$mcp/answer.json" 2>&1 &
client=$!
asked() {
  [ -s "$mcp/answer.json" ] && fail_step "the client did not wait for the person: $(cat "$mcp/answer.json")"
  shows "Allow this change?" "${sheet[@]}"
}
wait_until "the approval sheet" asked
keep_shot 5-approval
read -r _ sheet_y <<<"$(place_of "Allow this change?" "${sheet[@]}")"
allow_at=$(shoot && python3 "$here/road_look.py" colour "$work/shot.ppm" ff4f00 --in 480 "$sheet_y" 960 260) ||
  fail_step "the approval sheet has no Allow button"
read -r ax ay <<<"$allow_at"
xdotool mousemove --window "$window" "$ax" "$ay" click 1
wait "$client" || true
grep -q '"isError":false' "$mcp/answer.json" && grep -q rowsChanged "$mcp/answer.json" ||
  fail_step "the allowed change did not land: $(cat "$mcp/answer.json")"
sheet_gone() { ! shows "Allow this change?" "${sheet[@]}"; }
wait_until "the approval sheet to close" sheet_gone
# Escape leaves Settings for the space's home, which shows the app.
xdotool key Escape
wait_until "the app on the space's home" shows "To do" "${app_area[@]}"
click_on "To do" "${app_area[@]}"
wait_until "the client's row in the app" shows "Book the dentist" "${app_area[@]}"
keep_shot 5-row
xdotool key ctrl+comma
wait_until "Settings again" shows "General" "${settings_pages[@]}"
click_on "MCP" "${settings_pages[@]}"
xdotool mousemove --window "$window" 900 600 click --repeat 15 --delay 10 5
revoke_button() { shows "Take back access" "${mcp_page[@]}" || { xdotool click --repeat 5 --delay 10 5; false; }; }
wait_until "the client's card again" revoke_button
click_on "Take back access" "${mcp_page[@]}"
client_gone() { ! shows "Take back access" "${mcp_page[@]}"; }
wait_until "the client gone from the page" client_gone
call_tool >"$mcp/refused.json" 2>&1 || true
# Refused: 401, or no answer at all once the server stopped with its last client.
grep -q '"refused"' "$mcp/refused.json" || fail_step "the client was not refused once its access was taken back: $(cat "$mcp/refused.json")"

# --- 6. quit and start again: signed in from the keyring, the same app and rows; the
# conversation kept, and shown again in Chat with its transcript
begin_step "start again"
quit_on_ctrl_q
start_tallowin
wait_until "the app in the sidebar" shows "To do" "${apps_list[@]}"
keep_shot 6-again
shows "Sign in to tallowin" "${sign_in_card[@]}" && fail_step "the second start asked to sign in again"
click_on "To do" "${apps_list[@]}"
wait_until "the rows in the app" shows "Call the plumber" "${app_area[@]}"
shows "Water the plants" "${app_area[@]}" || fail_step "the third row is missing after the restart"
# The conversation's record is kept in the space folder, with its first words as its title.
grep -lq '"title": *"a to-do list with a due date"' "$ZORV_ROOT"/spaces/home/conversations/*.json 2>/dev/null ||
  fail_step "the conversation was not kept in the space folder"
xdotool key ctrl+shift+c
wait_until "the kept conversation in Chat" shows "Fixed a problem" "${transcript[@]}"
shows "a to-do list with a due date" "${transcript[@]}" || fail_step "Chat does not show the kept conversation's first message"
keep_shot 6-chat

# --- 8. quit: no agent, type-check worker or other child of tallowin is left running --------
begin_step "quit"
quit_on_ctrl_q
# What tallowin started inherits its data root in the environment; this script's own shells
# have it too, and are left out. One grep reads every process's environment.
left_running() {
  local environ proc name
  left=
  for environ in $(grep -lzxF "ZORV_ROOT=$ZORV_ROOT" /proc/[0-9]*/environ 2>/dev/null); do
    proc=${environ%/environ}
    name=$(cat "$proc/comm" 2>/dev/null) || continue
    case "$name" in bash | sleep | grep | cat) continue ;; esac
    left+="$(tr '\0' ' ' <"$proc/cmdline" 2>/dev/null); "
  done
  [ -n "$left" ]
}
# Children end just after the program: a moment for them, then none may be left.
for _ in $(seq 10); do
  left_running || break
  sleep 0.2
done
[ -z "$left" ] || fail_step "processes were left running: $left"

begin_step end
printf '%s\n' "${times[@]}" "$(awk -v a="$road_start" -v b="$(date +%s.%N)" 'BEGIN { printf "%-24s %6.1f s", "whole", b - a }')" | tee "$shots/times.txt"
[ -n "${ROAD_KEEP:-}" ] && { trap - EXIT; kill "$cloud_pid"; echo "kept $work"; }
echo "road test passed"
