#!/usr/bin/env bash
# The MCP setup the program offers names its bridge as the program's own path with "-mcp"
# after it: in the build tree that path is the built bridge, which answers an MCP client on
# its standard input (here with the error of a server that is not running) and ends with 0.
#   bridge_beside.sh <path of tallowin>
set -euo pipefail
bridge=$1-mcp
[ -x "$bridge" ] || { echo "bridge beside test: no bridge at $bridge" >&2; exit 1; }
answer=$(printf '%s\n' '{"jsonrpc":"2.0","id":1,"method":"ping"}' |
  env -u ZORV_MCP_PORT -u ZORV_MCP_TOKEN ZORV_ROOT="$(mktemp -d -u)" timeout 20 "$bridge")
grep -q '"jsonrpc":"2.0"' <<<"$answer" && grep -q '"id":1' <<<"$answer" ||
  { echo "bridge beside test: the bridge answered: $answer" >&2; exit 1; }
echo "bridge beside test passed"
