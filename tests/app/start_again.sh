#!/usr/bin/env bash
# `bash scripts/run` on a tree that has nothing to install or build, in a scratch tree that
# holds the real scripts/run and scripts/setup beside stand-ins for cmake, dpkg-query,
# apt-get and locale, the first three writing down how they were called: a start after the
# first one neither configures the build again nor asks dpkg about each package apart; new
# presets configure it again, and a package that went missing is installed again.
#   start_again.sh
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "start again test: $*" >&2
  echo "--- what the stand-ins were asked:" >&2
  cat "$calls" >&2 2>/dev/null || true
  exit 1
}

tree=$work/tree
stubs=$work/stubs
calls=$work/calls
mkdir -p "$tree/scripts" "$tree/third_party" "$stubs"
ln -s "$here/../../scripts/run" "$tree/scripts/run"
ln -s "$here/../../scripts/setup" "$tree/scripts/setup"
ln -s "$here/../../scripts/npm-fetch.js" "$tree/scripts/npm-fetch.js"
printf '# what the build needs\ng++\ncmake  # the build\n\nlibgtk-4-dev\n' >"$tree/scripts/packages.txt"
printf '{"packages": []}\n' >"$tree/third_party/lock.json"
printf '{"version": 6}\n' >"$tree/CMakePresets.json"

# cmake --preset makes the build folder as the real one does; a build has nothing to do.
cat >"$stubs/cmake" <<'EOF'
#!/bin/sh
echo "cmake $*" >>"$ZORV_STUB_CALLS"
[ "$1" != --preset ] || { mkdir -p build/default && : >build/default/build.ninja; }
EOF
# Every package asked about is installed, but those named in $ZORV_STUB_MISSING.
cat >"$stubs/dpkg-query" <<'EOF'
#!/bin/sh
echo "dpkg-query $*" >>"$ZORV_STUB_CALLS"
shift 2
for pkg in "$@"; do
  case " $ZORV_STUB_MISSING " in
    *" $pkg "*) printf '%s\tdeinstall ok config-files\n' "$pkg" ;;
    *) printf '%s\tinstall ok installed\n' "$pkg" ;;
  esac
done
EOF
cat >"$stubs/apt-get" <<'EOF'
#!/bin/sh
echo "apt-get $*" >>"$ZORV_STUB_CALLS"
EOF
cat >"$stubs/sudo" <<'EOF'
#!/bin/sh
exec "$@"
EOF
# The locales the setup makes are there, so it leaves the system's list of them alone.
printf '#!/bin/sh\nprintf "C.utf8\\nde_DE.utf8\\nfr_FR.utf8\\n"\n' >"$stubs/locale"
chmod +x "$stubs"/*
export PATH=$stubs:$PATH ZORV_STUB_CALLS=$calls ZORV_STUB_MISSING= XDG_CACHE_HOME=$work/cache
unset DISPLAY WAYLAND_DISPLAY

# scripts/run ends at its check for a desktop session, after the setup and the build.
start() {
  : >"$calls"
  local status=0
  (cd "$work" && bash "$tree/scripts/run" >"$work/out" 2>&1) || status=$?
  grep -q "needs a desktop session" "$work/out" || { cat "$work/out" >&2; fail "scripts/run did not get to its window ($1)"; }
}
count() { grep -c "$1" "$calls" || true; }

start "first start"
[ "$(count '^cmake --preset default')" -eq 1 ] || fail "the first start did not configure the build"
[ "$(count '^cmake --build --preset default')" -eq 1 ] || fail "the first start did not build"

start "second start"
[ "$(count '^cmake --preset')" -eq 0 ] || fail "a start with nothing to do configured the build again"
[ "$(count '^cmake --build --preset default')" -eq 1 ] || fail "the second start did not build"
[ "$(count '^dpkg-query')" -eq 1 ] || fail "the setup asked dpkg $(count '^dpkg-query') times"
[ "$(count '^apt-get')" -eq 0 ] || fail "the setup installed with every package there"

printf '{"version": 6, "configurePresets": []}\n' >"$tree/CMakePresets.json"
start "start with new presets"
[ "$(count '^cmake --preset default')" -eq 1 ] || fail "new presets did not configure the build again"

ZORV_STUB_MISSING=libgtk-4-dev start "start with a package gone"
grep -q '^apt-get .*install .* libgtk-4-dev$' "$calls" || fail "the missing package was not installed again"
[ "$(count '^cmake --preset')" -eq 0 ] || fail "the start with a package gone configured the build again"
echo "start again test passed"
