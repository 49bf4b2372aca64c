// sign_in: signing this computer in to tallowin cloud, keeping the sign-in valid and
// signing out, as operations of the host.
//
// Two ways in: the web sign-in with a proof key (PKCE, S256), whose callback address is
// checked here, and a sign-in by name on the cloud's development path, offered only for a
// cloud on this computer or in a development build. Both end alike: the sign-in is kept
// in the host's CloudAccess, the cloud spaces join again, and the caller gets it back to
// keep in the system keyring. Every operation blocks: call it on a worker thread.
#pragma once

#include "host/cloud/access.h"
#include "host/cloud/carrier.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorv_host {
class Host;
}

namespace zorv_host::cloud {

// What the first half of the web sign-in hands to the second; never stored.
struct GoogleSignIn {
    std::string url;       // the address the web sign-in opens
    std::string address;   // the cloud address when the sign-in began
    std::string verifier;  // 43 characters
    bool operator==(GoogleSignIn const&) const = default;
};

namespace pkce {
std::string verifier_of(std::array<std::uint8_t, 32> const& bytes);
std::string challenge_of(std::string_view verifier);
}

// The code of a callback address "tallowin://signed-in?code=<code>", or nothing when the
// address is not exactly of that form (an empty code, or one with "&" or "#", included).
std::optional<std::string> callback_code(std::string_view callback);

// The records the cloud answers.
zorv_core::json::Read<CloudSignIn> read_started(zorv_core::json::Value const& value);
zorv_core::json::Read<CloudAccount> read_shown(zorv_core::json::Value const& value);

std::optional<CloudAccount> cloud_account(Host const& host);
Cloud<GoogleSignIn> begin_google_sign_in(Host& host);
Cloud<CloudSignIn> finish_google_sign_in(Host& host, GoogleSignIn const& begun, std::string_view callback,
                                         std::string const& device);
Cloud<CloudSignIn> sign_in_to_cloud_by_name(Host& host, std::string_view name, std::string const& device);
Cloud<CloudAccount> check_cloud_session(Host& host);
void sign_out_of_cloud(Host& host);

// The kept sign-in is still being read at start; then it is found, or there is none.
void await_kept_cloud_session(Host& host);
void use_cloud_session(Host& host, CloudSignIn sign_in);
void no_kept_cloud_session(Host& host);

}
