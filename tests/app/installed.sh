#!/usr/bin/env bash
# An installed copy needs nothing of the build tree, node or the network: `cmake --install`
# puts the type checker (tsc with its lib.*.d.ts), the compiler (esbuild) and the Geist
# faces beside the program, and the installed program finds each there. The copy runs in a
# mount namespace of its own in which the build tree and the npm packages are hidden behind
# empty folders and node answers nothing, so nothing but the installed files can answer. A
# tiny app: its type error comes back from the worker at its line and column, and the
# installed compiler turns its JSX into calls of the automatic runtime of "zorv". Under Xvfb
# on a private session bus, the installed program opens its window on the installed faces.
#   installed.sh <build folder> <npm folder>
set -euo pipefail
build=$(realpath "$1")
npm=$(realpath "$2")
test_name="installed test"
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
unshare --user --map-root-user --mount true 2>/dev/null ||
  { echo "installed test: no user namespaces here, skipped" >&2; exit 77; }
window_test ZORV_INSTALLED_DISPLAY --bus xdotool -- "$@"
scratch=$work
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" ||
  { cat "$scratch/install.log" >&2; echo "installed test: the install failed" >&2; exit 1; }
for file in bin/tallowin lib/tallowin/tallowin-agent-guard lib/tallowin/typescript/tsc lib/tallowin/typescript/lib.es2022.d.ts lib/tallowin/esbuild/esbuild \
  lib/tallowin/fonts/geist-sans/Geist-Regular.ttf lib/tallowin/fonts/geist-sans/Geist-Italic.ttf \
  lib/tallowin/fonts/geist-sans/Geist-Medium.ttf lib/tallowin/fonts/geist-sans/Geist-SemiBold.ttf \
  lib/tallowin/fonts/geist-sans/Geist-Bold.ttf lib/tallowin/fonts/geist-mono/GeistMono-Regular.ttf \
  lib/tallowin/fonts/geist-mono/GeistMono-Medium.ttf lib/tallowin/fonts/geist-mono/GeistMono-SemiBold.ttf \
  lib/tallowin/fonts/LICENSE.txt; do
  [ -e "$prefix/$file" ] || { echo "installed test: $file is not installed" >&2; exit 1; }
done

# The request the check of an app folder sends: the checker's configuration and one file.
# Its error is at "total" on line 3, column 22 in characters (an emoji before it is two
# units of UTF-16 and four bytes).
cat >"$scratch/request.json" <<'EOF'
{"files":[{"path":".zorv/tsconfig.json","text":"{\n  \"compilerOptions\": {\n    \"strict\": true,\n    \"target\": \"es2022\",\n    \"lib\": [\"es2022\"],\n    \"module\": \"esnext\",\n    \"moduleResolution\": \"bundler\",\n    \"jsx\": \"react-jsx\",\n    \"jsxImportSource\": \"zorv\",\n    \"types\": [],\n    \"noEmit\": true,\n    \"isolatedModules\": true,\n    \"paths\": { \"apps/*\": [\"./apps/*\"] }\n  },\n  \"include\": [\"../**/*.ts\", \"../**/*.tsx\", \"*.d.ts\"]\n}\n"},{"path":"app.ts","text":"export const words = [1, 2];\n// the sum\n/* 😀 */ export const total: string = words.reduce((a, b) => a + b, 0);\n"}]}
EOF
cat >"$scratch/app.tsx" <<'EOF'
import { Text } from "zorv";
export default function App() {
  return <Text tone="muted">Hello</Text>;
}
EOF

# Inside: the build tree and the packages hidden, node gone from the path.
inside() {
  unshare --user --map-root-user --mount bash -c '
    set -euo pipefail
    mount -t tmpfs hidden "$1"
    [ -d "$2" ] && mount -t tmpfs hidden "$2"
    for node in $(type -ap node nodejs || true); do mount --bind /dev/null "$(realpath "$node")"; done
    shift 2
    cd /
    exec "$@"' inside "$build" "$npm" "$@"
}
answer=$(inside env ZORV_CHECK_WORKER=1 "$prefix/bin/tallowin" <"$scratch/request.json")
expected='{"diagnostics":[{"file":"app.ts","line":3,"column":22,"message":"Type '"'"'number'"'"' is not assignable to type '"'"'string'"'"'."}]}'
[ "$answer" = "$expected" ] || { echo "installed test: the check worker answered: $answer" >&2; exit 1; }

compiled=$(inside "$prefix/lib/tallowin/esbuild/esbuild" "$scratch/app.tsx" --format=esm --jsx=automatic \
  --jsx-import-source=zorv --log-level=error)
grep -q 'from "zorv/jsx-runtime"' <<<"$compiled" && grep -q 'jsx(Text, { tone: "muted", children: "Hello" })' <<<"$compiled" ||
  { echo "installed test: the installed compiler gave: $compiled" >&2; exit 1; }

# The window opens on the installed faces: a missing face would end the program at once.
export ZORV_ROOT=$scratch/root GTK_A11Y=none
fail_logs=("$scratch/out")
inside "$prefix/bin/tallowin" >"$scratch/out" 2>&1 &
pid=$!
shown() { window=$(xdotool search --onlyvisible --name '^tallowin$' 2>/dev/null | head -1) && [ -n "$window" ]; }
wait_until "the installed copy's window" shown
echo "installed test passed"
