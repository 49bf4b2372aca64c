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

test_name="road test"
source "$here/x_session.sh"

window_test ZORV_ROAD_DISPLAY --bus xdotool import python3 gnome-keyring-daemon sqlite3 xclip node -- "$@"
source "$here/road_steps.sh"
start_desktop
use_scripted_agent
# The MCP server listens on a port the system chooses (kept in mcp-port for the bridge and
# the copied setup), so another tallowin on this machine holding the default port is never
# the one this test's client reaches.
mkdir -p "$ZORV_ROOT"
printf '{"port": 0}\n' >"$ZORV_ROOT/mcp.json"

# --- 1. a fresh data root opens on the sign-in screen; sign in by name; welcome shows -------
begin_step "sign in"
start_tallowin
sign_in_by_name Ada

# --- 2. a wish in the welcome composer becomes an app, through one mended type error --------
begin_step "ask for an app"
ask_for_the_app

# --- 3. three items typed into the app, one ticked: the rows are in the space's file --------
begin_step "use the app"
click_on "What needs doing" "${app_area[@]}"
keep_shot 3-clicked
for item in "Buy milk" "Call the plumber" "Water the plants"; do
  xdotool type --delay 20 "$item"
  keep_shot "3-typed-${item%% *}"
  xdotool key Return
  # The next item is typed only once the app has taken this one: the item is a row of the
  # list (its words stand before "due"), drawn after the app emptied the field.
  wait_until "the row '$item'" shows "$item due" "${app_area[@]}"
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
cp "$here/settings/approval_client.mjs" "$here/settings/copied_line_client.mjs" "$mcp/"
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
setup_copied() { xclip -o -selection clipboard >"$mcp/copied.txt" 2>/dev/null && grep -q -- "--header" "$mcp/copied.txt"; }
copy_failed() { fail_step "the clipboard holds no setup with a header: $(cat "$mcp/copied.txt" 2>/dev/null)"; }
wait_failed=copy_failed wait_until "the copied setup" setup_copied
# The client's card is at the end of the page: scrolled there at once, then further while
# it does not show yet.
xdotool mousemove --window "$window" 900 600 click --repeat 15 --delay 10 5
client_card() { shows "Asks me first" "${mcp_page[@]}" || { xdotool click --repeat 5 --delay 10 5; false; }; }
wait_until "the client's card" client_card
click_on "Read and change" --last "${mcp_page[@]}"
# The server lets the client change rows once its settings file says so.
wait_until "the client's leave to change rows in mcp.json" grep -q '"writes": *true' "$ZORV_ROOT/mcp.json"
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
# Settings gives its first page's row focus, whose ring can hide "General" from the reader
# of the shot: the row below it tells that Settings is back.
wait_until "Settings again" shows "Appearance" "${settings_pages[@]}"
click_on "MCP" "${settings_pages[@]}"
wait_until "the MCP page again" shows "Allow a client" "${mcp_page[@]}"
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
children_ended

begin_step end
say_times
[ -n "${ROAD_KEEP:-}" ] && { trap - EXIT; kill "$cloud_pid"; echo "kept $work"; }
echo "road test passed"
