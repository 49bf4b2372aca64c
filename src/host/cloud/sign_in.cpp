/*
 * Signs this computer in to the cloud and out again, and keeps the session that the cloud spaces
 * join with. A Google sign-in takes two calls: begin_google_sign_in makes a secret verifier and a
 * URL holding its hash, and finish_google_sign_in trades the callback's code and that verifier for
 * a token. Sign-ins end in keep, which stores the session and has the spaces join again where
 * needed. At start, await_kept_cloud_session opens a wait that use_cloud_session or
 * no_kept_cloud_session ends.
 */
#include "host/cloud/sign_in.h"

#include "core/base64.h"
#include "core/random_bytes.h"
#include "core/sha256.h"
#include "core/white_space.h"
#include "host/cloud/address.h"
#include "host/cloud/spaces.h"
#include "host/host.h"

#include <span>

namespace zorv_host::cloud {

namespace json = zorv_core::json;
using json::Fields;
using json::Read;
using json::Value;

namespace {

constexpr std::string_view callback_prefix = "tallowin://signed-in?code=";

// Dereferences the cloud access without asking whether there is one, so the functions built on it
// need a host whose services include it.
CloudAccess& access_of(Host const& host) { return *host.services().cloud; }

// The device is handed in because the answers carry it beside the account object, not inside it.
Read<CloudAccount> read_known(Value const& value, std::string device) {
    auto fields = ZORV_TRY(Fields::of(value, "struct Known"));
    CloudAccount account;
    account.id = ZORV_TRY(fields.required("id", json::read_string));
    account.name = ZORV_TRY(fields.required("name", json::read_string));
    account.email = ZORV_TRY(fields.optional("email", json::read_string));
    account.picture = ZORV_TRY(fields.optional("picture", json::read_string));
    account.device = std::move(device);
    return account;
}

// Keeps a new sign-in; the spaces join again when it changed or the wait had not ended.
void keep(Host& host, CloudSignIn const& sign_in) {
    auto& access = access_of(host);
    // Both calls are made as statements of their own: joined directly by ||, a wait that ended
    // would skip keeping the session. The wait counts even when the session is the same, since the
    // spaces may still be held up by it.
    bool const waited = access.end_wait();
    bool const changed = access.keep_session(sign_in);
    if (changed || waited)
        join_cloud_spaces_again(host);
}

Cloud<std::array<std::uint8_t, 32>> random_bytes() {
    std::array<std::uint8_t, 32> bytes{};
    if (auto filled = zorv_core::random_bytes::fill(std::as_writable_bytes(std::span(bytes))); !filled)
        return tl::make_unexpected(CloudProblem::failed(filled.error()));
    return bytes;
}

}

namespace pkce {

// The 32 random bytes become URL-safe text, and that text is the verifier from here on.
std::string verifier_of(std::array<std::uint8_t, 32> const& bytes) {
    return zorv_core::base64::encode_url(std::string_view(reinterpret_cast<char const*>(bytes.data()), bytes.size()));
}

// Hashes the verifier's text, not the 32 bytes behind it, as the S256 method of PKCE does; the
// cloud can then repeat the sum from the verifier it is sent.
std::string challenge_of(std::string_view verifier) {
    auto const digest = zorv_core::sha256::of(verifier);
    return zorv_core::base64::encode_url(std::string_view(reinterpret_cast<char const*>(digest.data()), digest.size()));
}

}

std::optional<std::string> callback_code(std::string_view callback) {
    if (!callback.starts_with(callback_prefix))
        return std::nullopt;
    auto const code = callback.substr(callback_prefix.size());
    if (code.empty() || code.find_first_of("&#") != std::string_view::npos)
        return std::nullopt;
    return std::string(code);
}

// Reads the answer to a finished sign-in, the one that brings the token. An answer without an
// account is an error, not a sign-in without a name.
Read<CloudSignIn> read_started(Value const& value) {
    auto fields = ZORV_TRY(Fields::of(value, "struct Started"));
    auto token = ZORV_TRY(fields.required("token", json::read_string));
    auto device = ZORV_TRY(fields.required("device", json::read_string));
    auto const* account = ZORV_TRY(fields.find("account"));
    if (!account)
        return tl::make_unexpected(fields.missing("account"));
    return CloudSignIn{ZORV_TRY(read_known(*account, std::move(device))), std::move(token)};
}

// Like read_started but with no token, since the caller asked with the one it already has.
Read<CloudAccount> read_shown(Value const& value) {
    auto fields = ZORV_TRY(Fields::of(value, "struct Shown"));
    auto device = ZORV_TRY(fields.required("device", json::read_string));
    auto const* account = ZORV_TRY(fields.find("account"));
    if (!account)
        return tl::make_unexpected(fields.missing("account"));
    return read_known(*account, std::move(device));
}

// Tells what the kept session says, without a request; check_cloud_session is the one that asks
// the cloud.
std::optional<CloudAccount> cloud_account(Host const& host) {
    auto session = access_of(host).session();
    if (!session)
        return std::nullopt;
    return session->account;
}

Cloud<GoogleSignIn> begin_google_sign_in(Host& host) {
    auto address = access_of(host).address();
    if (!address)
        return tl::make_unexpected(not_an_address());
    auto const bytes = ZORV_TRY(random_bytes());
    auto verifier = pkce::verifier_of(bytes);
    // Carries the challenge alone; the verifier stays in the returned value until the finish. The
    // URL is built before the address is moved out below.
    auto url = *address + "/sign-in/google?challenge=" + pkce::challenge_of(verifier);
    return GoogleSignIn{std::move(url), std::move(*address), std::move(verifier)};
}

Cloud<CloudSignIn> finish_google_sign_in(Host& host, GoogleSignIn const& begun, std::string_view callback,
                                         std::string const& device) {
    auto const refused = CloudProblem{problem::SignInRefused{}};
    auto code = callback_code(callback);
    if (!code)
        return tl::make_unexpected(refused);
    auto const address = access_of(host).address();
    // An address changed since the start refuses the sign-in, so the code and verifier don't go to
    // a cloud other than the one it was begun with.
    if (!address || *address != begun.address)
        return tl::make_unexpected(refused);
    auto const carrier = Carrier::within(*address, std::nullopt, short_call, access_of(host).trust());
    auto const body = json::Object{}.add("code", *code).add("verifier", begun.verifier).add("device", device);
    // Status 400 is given as SignInRefused, the same problem as a bad callback, so callers have
    // one case to handle for both.
    auto const answer = ZORV_TRY(carrier.post("/sign-in/finish", {}, Value(body), {{400, refused}}));
    auto sign_in = ZORV_TRY(carrier.as(answer, read_started));
    // Reached after the answer was read whole; a failure further up leaves the earlier session as
    // it was.
    keep(host, sign_in);
    return sign_in;
}

Cloud<CloudSignIn> sign_in_to_cloud_by_name(Host& host, std::string_view name, std::string const& device) {
    auto const address = access_of(host).address();
    if (!address)
        return tl::make_unexpected(not_an_address());
    // A name alone proves nothing: only a cloud on this computer may take it.
    if (!offers_sign_in_by_name(*address))
        return tl::make_unexpected(CloudProblem{problem::SignInRefused{}});
    auto const carrier = Carrier::within(*address, std::nullopt, short_call, access_of(host).trust());
    // White space around the name is cut off before it is sent, so " Ana " and "Ana" ask for the
    // same name.
    auto const body = json::Object{}.add("name", std::string(zorv_core::white_space::trimmed(name))).add("device", device);
    auto const answer = ZORV_TRY(carrier.post("/sign-in/dev", {}, Value(body)));
    auto sign_in = ZORV_TRY(carrier.as(answer, read_started));
    keep(host, sign_in);
    return sign_in;
}

Cloud<CloudAccount> check_cloud_session(Host& host) {
    auto& access = access_of(host);
    auto const address = access.address();
    if (!address)
        return tl::make_unexpected(not_an_address());
    auto const session = access.session();
    if (!session)
        return tl::make_unexpected(signed_out());
    auto const carrier = Carrier::within(*address, session->token, short_call, access.trust());
    auto answer = carrier.get_json("/session");
    if (!answer) {
        // Forgets the session just when the cloud says it is signed out; with NoAnswer, for one,
        // it is kept, so being offline doesn't sign anyone out. The token asked with is passed on,
        // and the spaces join again only if a session was in fact forgotten.
        if (answer.error().is<problem::SignedOut>() && access.forget_session_of(session->token))
            join_cloud_spaces_again(host);
        return tl::make_unexpected(answer.error());
    }
    return carrier.as(*answer, read_shown);
}

void sign_out_of_cloud(Host& host) {
    auto& access = access_of(host);
    // Taken out before any request, so this computer is signed out even if the cloud can't be
    // reached. The token in the taken session is still needed for the call at the end.
    auto const taken = access.take_session();
    if (!taken)
        return;
    // Done ahead of the request, so the spaces don't wait for the cloud's answer.
    join_cloud_spaces_again(host);
    auto const address = access.address();
    if (!address)
        return;
    // Tells the cloud to end the session; the outcome isn't looked at, as the sign-out here is
    // already done.
    Carrier::within(*address, taken->token, short_call, access.trust()).delete_ignoring("/session");
}

void await_kept_cloud_session(Host& host) { access_of(host).await_kept_session(); }

void use_cloud_session(Host& host, CloudSignIn sign_in) { keep(host, sign_in); }

// Ends the wait with no session found. A call after the wait has ended makes nothing join again.
void no_kept_cloud_session(Host& host) {
    if (access_of(host).end_wait())
        join_cloud_spaces_again(host);
}

}
