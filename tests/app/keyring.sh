#!/bin/bash
# The Secret Service store against a real gnome-keyring on a private session bus (its
# items read back with secret-tool), then with no session bus at all. Skipped (77) when
# the tools are missing.
set -u
tests="$1"
for tool in dbus-run-session gnome-keyring-daemon secret-tool; do
  command -v "$tool" >/dev/null || { echo "keyring: $tool is missing"; exit 77; }
done
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/data" "$scratch/run"
chmod 700 "$scratch/run"

HOME="$scratch" XDG_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch/run" \
  dbus-run-session -- bash -c '
    printf test | gnome-keyring-daemon --unlock --components=secrets >/dev/null || exit 1
    ZORV_KEYRING_TEST=keyring "$1" --gtest_filter=SecretServiceKeyring.BehavesAsAStoreAndOthersReadItsItems:SecretServiceKeyring.AnAllowedMcpClientsTokenIsAKeyringItemOfItsOwn:CloudAccountKeyring.AKeptSignInReadsBackWithSecretTool
  ' keyring "$tests" || exit 1

DBUS_SESSION_BUS_ADDRESS="unix:path=$scratch/no-bus" ZORV_ROOT="$scratch/root" ZORV_KEYRING_TEST=none \
  "$tests" --gtest_filter=SecretServiceKeyring.WithoutAKeyringSecretsStayInMemory
