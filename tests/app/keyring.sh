#!/bin/bash
# The Secret Service store against a real gnome-keyring on a private session bus (its
# items read back with secret-tool), then with no session bus at all. Skipped (77) when
# the tools are missing.
set -u
tests="$1"
source "$(dirname "${BASH_SOURCE[0]}")/private_keyring.sh"
keyring_home keyring secret-tool

ZORV_KEYRING_TEST=keyring on_private_keyring "$tests" \
  --gtest_filter=SecretServiceKeyring.BehavesAsAStoreAndOthersReadItsItems:SecretServiceKeyring.AnAllowedMcpClientsTokenIsAKeyringItemOfItsOwn:CloudAccountKeyring.AKeptSignInReadsBackWithSecretTool ||
  exit 1

DBUS_SESSION_BUS_ADDRESS="unix:path=$scratch/no-bus" ZORV_ROOT="$scratch/root" ZORV_KEYRING_TEST=none \
  "$tests" --gtest_filter=SecretServiceKeyring.WithoutAKeyringSecretsStayInMemory
