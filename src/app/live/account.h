// account: the cloud account as the window shows it, and the sign-in that the system
// keyring keeps from one launch to the next.
//
// The keyring item of a sign-in lives in the store "tallowin cloud" under the account text
// "<cloud address> for <data root>", so every pair of address and data root has its own; a
// cloud on this computer is named without its port, which may change from one start to the
// next (an item kept under the port moves over when it is resumed).
// Its value is the sign-in as compact JSON, keys in the order "account" ("id", "name",
// "email", "picture", "device"; absent ones as null) and "token". Reading it back ignores
// unknown keys and takes a missing "email" or "picture" as none; anything else missing, a
// wrong type, a repeated key, trailing text or no JSON makes it unreadable.
#pragma once

#include "app/live/cloud.h"
#include "app/secrets.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zorv_mac::live::account {

namespace signed_in {
struct Checking {
    bool operator==(Checking const&) const = default;
};
struct SignedOut {
    bool operator==(SignedOut const&) const = default;
};
// A sign-in under way: in the browser, or by the name typed.
struct SigningIn {
    bool operator==(SigningIn const&) const = default;
};
struct Account {
    std::string name;
    std::optional<std::string> email;
    std::optional<std::filesystem::path> picture;
    std::string device;
    bool operator==(Account const&) const = default;
};
}
using SignedIn = std::variant<signed_in::Checking, signed_in::SignedOut, signed_in::SigningIn, signed_in::Account>;

enum class CloudReach { Checking, Reachable, Unreachable, NotAnAddress };

struct CloudModel {
    std::string address;
    std::vector<std::string> spaces_there;
    std::optional<std::string> sign_in_trouble;
    SignedIn signed_in = signed_in::SignedOut{};
    CloudReach reach = CloudReach::Checking;
};

// "<address> for <root>", the address exactly as the client keeps it (a port included), or
// none without an address: each address and data root has its own item.
std::optional<std::string> keychain_entry(cloud::Client const& client, std::filesystem::path const& root);
std::string sign_in_text(cloud::SignIn const& sign_in);
std::optional<cloud::SignIn> read_sign_in(std::string_view text);
// Keeps the sign-in under the entry; failures are logged only.
void kept_in_the_keychain(cloud::Client const& client, std::filesystem::path const& root, secrets::Secrets& secrets,
                          cloud::SignIn const& sign_in);

// The kept sign-in, resumed once after start and again after the address changed.
struct KeptCloudSession {
    std::shared_ptr<cloud::Client> client;
    std::shared_ptr<secrets::Secrets> secrets;
    std::filesystem::path root;
    // The resumed account, or none. Ends the client's wait for a kept session whatever happens.
    std::optional<cloud::Account> resume() &&;
};

}
